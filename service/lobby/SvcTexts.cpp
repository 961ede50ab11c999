/*
 * Holds the Japanese texts the service shows users as UTF-8 literals and hands each one out in
 * Shift-JIS. Utf8 maps a text to its literal. Get converts every text once, on its first call,
 * into a function-local table and returns references into that table, so the strings stay valid
 * for the program's life. ToSjis does the conversion and turns a failed conversion into an empty
 * string.
 */
#include "SvcTexts.h"

#include <array>

#include "CmnSjis.h"

namespace {

// Maps each text to its UTF-8 literal; the switch has one case per enumerator.
const char* Utf8(ESvcText text) {
    switch (text) {
        case ESvcText::BadLogin:
            return "IDまたはパスワードが違います。";
        case ESvcText::Disabled:
            return "このIDは使用を停止されています。";
        case ESvcText::Throttled:
            return "ログインの失敗が続いたため、しばらく時間をおいてからお試し下さい。";
        case ESvcText::Protocol:
            return "通信方式が違うため、ログインできません。";
        case ESvcText::Busy:
            return "サーバが混み合っています。しばらくしてからお試し下さい。";
        case ESvcText::NoTicket:
            return "このサーバには移動できません。";
        case ESvcText::State:
            return "この要求は今は受け付けられません。";
        case ESvcText::NoService:
            return "そのサービスはありません。";
        case ESvcText::Malformed:
            return "通信データ異常";
        case ESvcText::HandleSet:
            return "ハンドル名は既に決まっています。";
        case ESvcText::HandleTaken:
            return "そのハンドル名は既に使われています。別の名前を入力して下さい。";
        case ESvcText::HandleRefused:
            return "そのハンドル名は使えません（全角11文字・半角23文字以内、前後に空白なし）。";
        case ESvcText::NoHandle:
            return "ハンドル名が決まっていません。";
        case ESvcText::Version:
            return "バージョンが違うため、ログインできません。";
        case ESvcText::ElsewhereLogin:
            return "別の場所から同じIDでログインされました。";
        case ESvcText::Shutdown:
            return "サーバを停止します。";
        case ESvcText::NoSalon:
            return "そのサロンには入れません。";
        case ESvcText::SalonRefused:
            return "このサロンの参加資格がありません。";
        case ESvcText::NoTable:
            return "その卓はありません。";
        case ESvcText::NotOwn:
            return "不正な要求です。";
        case ESvcText::NoFace:
            return "顔画像がありません。";
        case ESvcText::NoNewTable:
            return "現在、新しい卓は開けません。";
        case ESvcText::TableTaken:
            return "その卓は既に開かれています。";
        case ESvcText::TableNumber:
            return "卓番号が正しくありません。";
        case ESvcText::NoKeyword:
            return "合言葉を入力して下さい。";
        case ESvcText::TableFull:
            return "この卓は満員です。";
        case ESvcText::TablePlaying:
            return "この卓は対局中です。";
        case ESvcText::NoWatch:
            return "このサロンでは観戦できません。";
        case ESvcText::NotPlaying:
            return "この卓は対局していません。";
    }
    // Reached only for a value that no case names, which then gets an empty literal.
    return "";
}

}  // namespace

const std::string& CSvcTexts::Get(ESvcText text) {
    // The table has one entry per value from 0 through NotPlaying, so every text must keep a value
    // in that range. A text added after NotPlaying needs this count changed to name it.
    constexpr size_t kCount = static_cast<size_t>(ESvcText::NotPlaying) + 1;
    // Converted once, on first use, by whichever thread comes first.
    static const std::array<std::string, kCount> texts = [] {
        std::array<std::string, kCount> t;
        // Entry i holds the text whose enumerator value is i; for example Throttled, value 2,
        // lands in entry 2.
        for (size_t i = 0; i < kCount; ++i)
            t[i] = ToSjis(Utf8(static_cast<ESvcText>(i)));
        return t;
    }();
    // Indexes by the enumerator's value, the same order the table was filled in.
    return texts[static_cast<size_t>(text)];
}

std::string CSvcTexts::ToSjis(std::string_view utf8) {
    // CmnUtf8ToSjis gives an optional that is empty when a character has no Shift-JIS form; that
    // case becomes an empty string, which a caller cannot tell apart from converting an empty
    // input.
    return CmnUtf8ToSjis(utf8).value_or(std::string());
}
