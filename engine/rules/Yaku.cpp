/*
 * Maps yaku ids and limit classes to display names. The UTF-8 tables are converted to Shift-JIS
 * once, on the first call of each lookup, and every later call only scans the converted copy.
 */
#include "Yaku.h"

#include <string>
#include <vector>

#include "CmnSjis.h"

namespace {

struct SNameEntry {
    int id;
    const char* utf8;
};

// Searched in order; the entry -1 ends the table and answers unknown ids with the empty text.
constexpr SNameEntry kYakuNames[] = {
    {1, "緑一色"},
    {2, "大三元"},
    {3, "大四喜"},
    {4, "小四喜"},
    {5, "四槓子"},
    {6, "字一色"},
    {7, "天和"},
    {8, "地和"},
    {9, "清老頭"},
    {10, "四暗刻"},
    {11, "九蓮宝燈"},
    {12, "ダブリ－"},
    {13, "立直"},
    {14, "嶺上開花"},
    {15, "一発"},
    {16, "槍槓"},
    {17, "自模和"},
    {18, "海底"},
    {19, "河底"},
    {20, "小三元"},
    {21, "断ヤオ"},
    {22, "三暗刻"},
    {23, "混老頭"},
    {24, "対々和"},
    {25, "三色同刻"},
    {26, "三槓子"},
    {27, "清一色"},
    {28, "清一色"},
    {29, "混一色"},
    {30, "混一色"},
    {31, "平和"},
    {32, "二盃口"},
    {33, "一気通貫"},
    {34, "一気通貫"},
    {35, "純チャン"},
    {36, "純チャン"},
    {37, "チャンタ"},
    {38, "チャンタ"},
    {39, "三色同順"},
    {40, "三色同順"},
    {41, "一盃口"},
    {42, "東"},
    {43, "ダブ東"},
    {44, "南"},
    {45, "ダブ南"},
    {46, "西"},
    {47, "北"},
    {48, "白"},
    {49, "発"},
    {50, "中"},
    {51, "国士無双"},
    {52, "七対子"},
    {53, "チョンボ（役無し）"},
    {54, "チョンボ（振り聴）"},
    {55, "ドラ"},
    {56, "ダブ西"},
    {57, "ダブ北"},
    {58, "流し満貫"},
    {59, "八連荘"},
    {60, "十三不塔"},
    {61, "大車輪"},
    {62, "オープンリーチ"},
    {63, "オープンダブルリーチ"},
    {64, "三連刻"},
    {65, "赤"},
    {71, "九種九牌"},
    {72, "四風連打"},
    {73, "四開カン"},
    {74, "トリプルロン"},
    {75, "四人リーチ"},
    {111, "九蓮宝燈（純正）"},
    {151, "国士無双（十三面）"},
    {-1, ""},
};

// Limit classes 1-6, ended like kYakuNames by the entry -1.
constexpr SNameEntry kManganNames[] = {
    {1, "(満貫)"}, {2, "(跳満)"}, {3, "(倍満)"}, {4, "(三倍満)"}, {5, "(役満)"}, {6, "(数え役満)"}, {-1, ""},
};

// The tables converted once to the code page the rest of the system speaks.
struct SSjisTable {
    std::vector<int> ids;
    std::vector<std::string> names;

    explicit SSjisTable(const SNameEntry* entries) {
        for (const SNameEntry* e = entries;; ++e) {
            ids.push_back(e->id);
            // A failed conversion stores the empty text, so that id then reads the same as an
            // unknown one.
            names.push_back(CmnUtf8ToSjis(e->utf8).value_or(std::string()));
            // The terminator is pushed before the loop breaks; Find depends on it being present to
            // stop and to answer misses.
            if (e->id == -1) break;
        }
    }
    const char* Find(int id) const {
        size_t i = 0;
        // The scan takes the first matching id or stops at -1; asking for -1 itself returns the
        // terminator's empty text.
        while (ids[i] != -1 && ids[i] != id)
            ++i;
        // The pointer refers to a string inside a static table that is never changed after it is
        // built, so it stays valid after the call returns.
        return names[i].c_str();
    }
};

}  // namespace

const char* GetYakuName(int id) {
    // The table is a function-local static, built on the first call, and C++ makes that first
    // construction thread-safe.
    static const SSjisTable table(kYakuNames);
    return table.Find(id);
}

const char* GetManganName(int mangan) {
    static const SSjisTable table(kManganNames);
    return table.Find(mangan);
}
