#pragma once

// Identifiers of every hand value, limit result and abortive draw, as they appear in result
// records and statistics. Open and closed variants of one yaku have their own ids.
enum EYaku {
    YAKU_NONE = 0,
    YAKU_RYUUIISOU = 1,         // 緑一色
    YAKU_DAISANGEN = 2,         // 大三元
    YAKU_DAISUUSII = 3,         // 大四喜
    YAKU_SYOUSUUSII = 4,        // 小四喜
    YAKU_SUUKANTU = 5,          // 四槓子
    YAKU_TUUIISOU = 6,          // 字一色
    YAKU_TENHOU = 7,            // 天和
    YAKU_TIIHOU = 8,            // 地和
    YAKU_TINROUTOU = 9,         // 清老頭
    YAKU_SUUANKOU = 10,         // 四暗刻
    YAKU_TYUURENPOUTOU = 11,    // 九蓮宝燈
    YAKU_DABURII = 12,          // ダブルリーチ
    YAKU_RIITI = 13,            // 立直
    YAKU_RINSYAN = 14,          // 嶺上開花
    YAKU_IPPATU = 15,           // 一発
    YAKU_TYANKAN = 16,          // 槍槓
    YAKU_TUMO = 17,             // 門前清自摸和
    YAKU_HAITEI = 18,           // 海底
    YAKU_HOUTEI = 19,           // 河底
    YAKU_SYOUSANGEN = 20,       // 小三元
    YAKU_TANYAO = 21,           // 断ヤオ
    YAKU_SANANKOU = 22,         // 三暗刻
    YAKU_HONROUTOU = 23,        // 混老頭
    YAKU_TOITOI = 24,           // 対々和
    YAKU_SANSYOKUDOUKOU = 25,   // 三色同刻
    YAKU_SANKANTU = 26,         // 三槓子
    YAKU_TINIISOU_KUI = 27,     // 清一色 (open)
    YAKU_TINIISOU = 28,         // 清一色 (closed)
    YAKU_HONIISOU_KUI = 29,     // 混一色 (open)
    YAKU_HONIISOU = 30,         // 混一色 (closed)
    YAKU_PINFU = 31,            // 平和
    YAKU_RYANPEIKOU = 32,       // 二盃口
    YAKU_ITTUU_KUI = 33,        // 一気通貫 (open)
    YAKU_ITTUU = 34,            // 一気通貫 (closed)
    YAKU_JUNTYAN_KUI = 35,      // 純チャン (open)
    YAKU_JUNTYAN = 36,          // 純チャン (closed)
    YAKU_TYANTA_KUI = 37,       // チャンタ (open)
    YAKU_TYANTA = 38,           // チャンタ (closed)
    YAKU_SANSYOKU_KUI = 39,     // 三色同順 (open)
    YAKU_SANSYOKU = 40,         // 三色同順 (closed)
    YAKU_IIPEIKOU = 41,         // 一盃口
    YAKU_TON = 42,              // 東
    YAKU_DABUTON = 43,          // ダブ東
    YAKU_NAN = 44,              // 南
    YAKU_DABUNAN = 45,          // ダブ南
    YAKU_SYA = 46,              // 西
    YAKU_PEI = 47,              // 北
    YAKU_HAKU = 48,             // 白
    YAKU_HATU = 49,             // 発
    YAKU_TYUN = 50,             // 中
    YAKU_KOKUSI = 51,           // 国士無双
    YAKU_TIITOITU = 52,         // 七対子
    YAKU_CHONBO_YAKUNASI = 53,  // チョンボ（役無し）
    YAKU_CHONBO_FURITEN = 54,   // チョンボ（振り聴）
    YAKU_DORA = 55,             // ドラ
    YAKU_DABUSYA = 56,          // ダブ西
    YAKU_DABUPEI = 57,          // ダブ北
    YAKU_NAGASIMANGAN = 58,     // 流し満貫
    YAKU_PAAREN = 59,           // 八連荘
    YAKU_SIISANPUUTAA = 60,     // 十三不塔
    YAKU_DAISYARIN = 61,        // 大車輪
    YAKU_OPENRIITI = 62,        // オープンリーチ
    YAKU_OPENDABURII = 63,      // オープンダブルリーチ
    YAKU_SANRENKOU = 64,        // 三連刻
    YAKU_AKA = 65,              // 赤
    YAKU_KYUUSYUKYUUHAI = 71,   // 九種九牌 (abortive draw)
    YAKU_SUUFUURENDA = 72,      // 四風連打 (abortive draw)
    YAKU_SUUKAIKAN = 73,        // 四開カン (abortive draw)
    YAKU_TRIPLERON = 74,        // トリプルロン (abortive draw)
    YAKU_SUUNINRIITI = 75,      // 四人リーチ (abortive draw)
    YAKU_TYUUREN_JUNSEI = 111,  // 九蓮宝燈（純正）
    YAKU_KOKUSI_13MEN = 151,    // 国士無双（十三面）
};

// Display text of a yaku id (Shift-JIS bytes); the empty text for an unknown id.
const char* GetYakuName(int id);
// Display text of a limit class 1-6, e.g. "(満貫)" (Shift-JIS bytes); the empty text otherwise.
const char* GetManganName(int mangan);
