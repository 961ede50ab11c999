/*
 * Exercises the chat path from the fixed 128-byte line record, through the room interface that
 * keeps, echoes and saves lines, to the chat window that formats and wraps them, the entry box
 * with its phrase list, and the phrase editor. Notifications are posted rather than sent, so tests
 * check them through a widget that records posted events, and each test flushes posted events
 * before looking. Phrases live in the shared settings singleton, so every fixture that changes
 * them holds a guard that snapshots all slots first and writes them back when the fixture is
 * destroyed. Japanese text is given in the byte form CSjisText produces, where a double-byte
 * character takes two bytes.
 */
#include "BmpButton.h"
#include "ChatLine.h"
#include "ChatWnd.h"
#include "MessageBox.h"
#include "MsgRecorder.h"
#include "NotifyEvent.h"
#include "PhraseListWnd.h"
#include "PhraseSetDlg.h"
#include "RoomCtrlIF.h"
#include "SettingCtrl.h"
#include "SettingPhraseDlg.h"
#include "SettingPhraseWnd.h"
#include "SjisText.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <array>
#include <string>
#include <vector>

namespace {

// A window that records the notifications posted to it.
class RecordingWidget : public QWidget {
public:
    // Consumes only CNotifyEvent, logging its message and wparam in arrival order; every other
    // event goes to QWidget so the widget still behaves normally. Nothing lands here until the
    // test flushes posted events for this widget.
    bool event(QEvent* event) override {
        if (event->type() != CNotifyEvent::EventType()) return QWidget::event(event);
        const auto* notify = static_cast<CNotifyEvent*>(event);
        received.emplace_back(notify->GetMessage(), notify->GetWParam());
        return true;
    }
    // Pairs of message and wparam in delivery order; tests compare the whole vector, so both order
    // and count matter.
    std::vector<std::pair<int, qintptr>> received;
};

// Gives the bytes the chat code stores for a UTF-8 literal, so expected values match what lines
// hold; each double-byte character adds two bytes.
QByteArray Sjis(const char* utf8) {
    return CSjisText::FromQString(QString::fromUtf8(utf8));
}

// Keeps the program's phrases as they were before the test.
class PhraseGuard {
public:
    // Snapshots every phrase slot, so the guard must be constructed before anything changes
    // phrases.
    PhraseGuard() {
        for (int i = 0; i < CSettingCtrl::PHRASE_COUNT; ++i)
            m_saved[static_cast<size_t>(i)] = CSettingCtrl::Instance().GetPhrase(i);
    }
    // Writes each saved slot back, empty ones included, so one test's phrases never reach later
    // tests that share the singleton.
    ~PhraseGuard() {
        for (int i = 0; i < CSettingCtrl::PHRASE_COUNT; ++i)
            CSettingCtrl::Instance().SetPhrase(i, m_saved[static_cast<size_t>(i)]);
    }
    // Fills slots in order from the list and empties every slot past its end, so a short list also
    // clears phrases left over from earlier tests.
    static void SetAll(const QStringList& phrases) {
        for (int i = 0; i < CSettingCtrl::PHRASE_COUNT; ++i)
            CSettingCtrl::Instance().SetPhrase(i, i < phrases.size() ? phrases[i] : QString());
    }

private:
    std::array<QString, CSettingCtrl::PHRASE_COUNT> m_saved;
};

// ---- the chat line record ----

TEST(ChatLine, ByteImageCutsNameAndTextAtCharacterBoundaries) {
    // Name: "a" and ten hiragana (21 bytes). 20 bytes would end in half of the tenth character,
    // so the name takes "a" and nine characters (19 bytes).
    const QByteArray name = Sjis("aあいうえおかきくけこ");
    // One single-byte character plus ten double-byte ones: 1 + 10 × 2 = 21 bytes, one over the
    // name's 20-byte limit.
    ASSERT_EQ(name.size(), 21);
    // 81 bytes, one more than the 80 the text field holds, so the cut must drop exactly the last
    // byte.
    const std::string text(81, 'x');
    stChatLine line{};
    line.Set("2009/03/07 05:04:09", name.constData(), text.c_str());

    // The encoded image is 128 bytes: time at offset 0, name at 20, text at 44, with every unused
    // byte and terminator zero.
    QByteArray expected(128, '\0');
    expected.replace(0, 19, "2009/03/07 05:04:09");
    // The 19 bytes the name keeps; the tenth double-byte character is dropped whole rather than
    // split.
    const unsigned char nameBytes[] = {'a',  0x82, 0xA0, 0x82, 0xA2, 0x82, 0xA4, 0x82, 0xA6, 0x82,
                                       0xA8, 0x82, 0xA9, 0x82, 0xAB, 0x82, 0xAD, 0x82, 0xAF};
    expected.replace(20, sizeof(nameBytes), reinterpret_cast<const char*>(nameBytes), sizeof(nameBytes));
    // The text keeps 80 of its 81 bytes, filling offsets 44 through 123, so bytes 124 to 127 stay
    // zero.
    expected.replace(44, 80, QByteArray(80, 'x'));
    // Compared as spaced hex so a failure shows which byte differs.
    EXPECT_EQ(line.Encode().toHex(' '), expected.toHex(' '));

    // A name of 25 one-byte characters keeps exactly 20.
    line.Set("t", "abcdefghijklmnopqrstuvwxy", "");
    // Single-byte characters need no boundary care, so 25 are cut to exactly 20.
    EXPECT_EQ(QByteArray(line.szName), QByteArray("abcdefghijklmnopqrst"));
    // Byte 40 is the first byte after a name field that starts at 20 and holds 20 bytes, so a
    // full-length name is still terminated.
    EXPECT_EQ(line.Encode().at(40), '\0');
}

TEST(ChatLine, DecodeRefusesShortImagesAndTerminatesEveryField) {
    stChatLine line{};
    line.Set("t", "keep", "me");
    const QByteArray garbage(128, 'z');
    // One byte short of 128 is refused, and the record keeps its earlier contents, as the next
    // check confirms.
    EXPECT_FALSE(line.Decode(garbage.constData(), 127));
    EXPECT_STREQ(line.szName, "keep");
    // With 128 non-zero bytes each field takes its whole slot minus one terminator byte: time 20 −
    // 1 = 19, name 24 − 1 = 23, text 84 − 1 = 83, and 20 + 24 + 84 = 128.
    ASSERT_TRUE(line.Decode(garbage.constData(), garbage.size()));
    EXPECT_EQ(std::string(line.szTime), std::string(19, 'z'));
    EXPECT_EQ(std::string(line.szName), std::string(23, 'z'));
    EXPECT_EQ(std::string(line.szText), std::string(83, 'z'));

    stChatLine copy{};
    line.Set("2024/01/02 03:04:05", "n", "t");
    // Round trip: decoding an encoded line and encoding it again gives the same 128 bytes.
    ASSERT_TRUE(copy.Decode(line.Encode().constData(), 128));
    EXPECT_EQ(copy.Encode(), line.Encode());
}

// ---- the room interface ----

TEST(RoomCtrlIF, KeepsTheNewest300Lines) {
    CRoomCtrlIF room;
    room.SetRoomMode(CRoomCtrlIF::ROOM_GAME);
    for (int i = 1; i <= 301; ++i)
        room.AddChat("n", std::to_string(i).c_str());
    const auto lines = room.GetAllLines();
    // 301 lines go into a room that keeps 300, so the oldest line, "1", is dropped and the list
    // runs from "2" to "301".
    ASSERT_EQ(lines.size(), 300u);
    EXPECT_STREQ(lines.front().szText, "2");
    EXPECT_STREQ(lines.back().szText, "301");
}

TEST(RoomCtrlIF, LocalModeEchoesOwnLinesAndNotifies) {
    CRoomCtrlIF room;
    RecordingWidget target;
    // Each new line is reported by posting message 1130 to this widget.
    room.ChatTarget().Set(&target, 1130);
    // The name given to local mode is the name on every echoed line.
    room.SetRoomMode(CRoomCtrlIF::ROOM_LOCAL, Sjis("あなた").constData());

    // An empty line is refused and adds nothing, so the single line counted below comes from the
    // second call.
    EXPECT_FALSE(room.SendChat(""));
    EXPECT_TRUE(room.SendChat(Sjis("よろしく").constData()));
    const auto lines = room.GetAllLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(QByteArray(lines[0].szName), Sjis("あなた"));
    EXPECT_EQ(QByteArray(lines[0].szText), Sjis("よろしく"));
    // The echo fills in a 19-character time stamp, the same length as the time field in the line
    // record.
    EXPECT_EQ(std::string(lines[0].szTime).size(), 19u);
    // The notification is only posted, so it arrives once posted events for the target are
    // flushed.
    QCoreApplication::sendPostedEvents(&target);
    ASSERT_EQ(target.received.size(), 1u);
    EXPECT_EQ(target.received[0].first, 1130);

    // Outside local mode a line goes to the service, which the offline program does not have.
    room.SetRoomMode(CRoomCtrlIF::ROOM_NONE);
    // With no service the send fails, and the change of mode has already emptied the lines.
    EXPECT_FALSE(room.SendChat("hello"));
    EXPECT_TRUE(room.GetAllLines().empty());
}

TEST(RoomCtrlIF, ModeChangeClearsAndMemberLinesOnlyInARoomGame) {
    CRoomCtrlIF room;
    room.SetRoomMode(CRoomCtrlIF::ROOM_GAME);
    room.AddChat("a", "b");
    // In game mode, join and leave lines are added with an empty name; the member's name appears
    // inside the framed message text.
    room.AddMemberInOut(Sjis("太郎").constData(), true);
    room.AddMemberInOut("bob", false);
    auto lines = room.GetAllLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_STREQ(lines[1].szName, "");
    EXPECT_EQ(QByteArray(lines[1].szText), Sjis("〓【太郎】が入室しました 〓"));
    EXPECT_EQ(QByteArray(lines[2].szText), Sjis("〓【bob】が退室しました 〓"));

    // Leaving the room clears every kept line, and member lines are ignored from then on.
    room.SetRoomMode(CRoomCtrlIF::ROOM_NONE);
    EXPECT_TRUE(room.GetAllLines().empty());
    room.AddMemberInOut("bob", true);
    EXPECT_TRUE(room.GetAllLines().empty());
    // 7 is not a known mode, so the call leaves the mode as it was, ROOM_NONE from the call above.
    room.SetRoomMode(7);
    EXPECT_EQ(room.GetRoomMode(), CRoomCtrlIF::ROOM_NONE) << "an unknown mode is ignored";
}

// ---- saving a chat log ----

class ChatSaveTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body; game mode lets AddChat keep lines to save.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_room.SetRoomMode(CRoomCtrlIF::ROOM_GAME);
    }
    // Lists everything a save left in the folder, so tests can show that no stray or partial file
    // was written.
    QStringList Entries() const {
        return QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    }

    // QTemporaryDir removes the folder and its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
    CRoomCtrlIF m_room;
};

TEST_F(ChatSaveTest, WritesEveryLineInTheLogFormat) {
    const QString path = m_dir.filePath(QStringLiteral("WbnChat.txt"));
    // A room with no lines still saves successfully and creates an empty file.
    ASSERT_TRUE(m_room.SaveLines(path)) << "an empty room saves an empty file";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().isEmpty());
    file.close();

    m_room.AddChat("alice", "hi");
    m_room.AddChat("", Sjis("〓 system 〓").constData());
    const auto lines = m_room.GetAllLines();
    ASSERT_TRUE(m_room.SaveLines(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line is the time, a space, the name left-aligned in a 20-wide bracketed field, a space,
    // the text, then CRLF. "alice" plus 15 spaces fills the 20 columns, and an empty name leaves
    // 20 spaces inside the brackets.
    const QByteArray expected = QByteArray(lines[0].szTime) + " [alice               ] hi\r\n" +
                                QByteArray(lines[1].szTime) + " [                    ] " +
                                Sjis("〓 system 〓") + "\r\n";
    EXPECT_EQ(file.readAll(), expected);
    // Nothing besides the target file is left in the folder.
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("WbnChat.txt")});
}

TEST_F(ChatSaveTest, FailureLeavesNoPartialFileAndIsShown) {
    m_room.AddChat("alice", "hi");
    // The target is a directory: nothing can be written there.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("taken")));
    QString error;
    // A directory in the path's place makes the save fail and fills the optional error text.
    EXPECT_FALSE(m_room.SaveLines(m_dir.filePath(QStringLiteral("taken")), &error));
    EXPECT_FALSE(error.isEmpty());
    // A missing parent folder also fails; the error pointer may be left out.
    EXPECT_FALSE(m_room.SaveLines(m_dir.filePath(QStringLiteral("missing/WbnChat.txt"))));
    // Neither failure leaves a file behind: only the directory made above exists.
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("taken")});

    // Collects the texts of the message boxes shown while it exists.
    MsgRecorder boxes;
    CChatWnd window(nullptr, 0, 0, 262, 295, true, &m_room);
    // The window's save reports the failure with exactly one message box, whose text starts with
    // the save-failed message.
    EXPECT_FALSE(window.SaveToFile(m_dir.filePath(QStringLiteral("taken"))));
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("チャットの保存に失敗しました。")));
}

// ---- the chat window ----

TEST(ChatWnd, FormatsAndWrapsLines) {
    // Without padding the name is bracketed as it is. With padding it fills 20 columns ("bob" plus
    // 17 spaces). An empty name yields just the text, with no brackets.
    EXPECT_EQ(CChatWnd::FormatLine("bob", "hi", false), QByteArray("<bob> hi"));
    EXPECT_EQ(CChatWnd::FormatLine("bob", "hi", true), QByteArray("<bob                 > hi"));
    EXPECT_EQ(CChatWnd::FormatLine("", "system", true), QByteArray("system"));

    // A double-byte character that would start in the last byte moves to the next line.
    const QByteArray text = QByteArray("abc") + Sjis("あ");
    // At width 4, "abc" takes three bytes and the two-byte character would need bytes 4 and 5, so
    // it moves down. The first line is padded with one space, and the second is that character
    // plus two spaces, so every line is exactly 4 bytes.
    const QList<QByteArray> lines = CChatWnd::Wrap(text, 4);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QByteArray("abc "));
    EXPECT_EQ(lines[1], Sjis("あ") + "  ");
    // A width of 1 yields no lines at all, even for single-byte text.
    EXPECT_TRUE(CChatWnd::Wrap("abc", 1).isEmpty());
}

TEST(ChatWnd, RefreshShowsAllLinesAndScrollsToTheEnd) {
    CRoomCtrlIF room;
    room.SetRoomMode(CRoomCtrlIF::ROOM_GAME);
    // The assert pins the width at 10 characters per line before any wrap count relies on it.
    CChatWnd window(nullptr, 0, 0, 78, 13 * 3, false, &room);
    ASSERT_EQ(window.GetCharsPerLine(), 10);
    // Routing the room's notifications to the window's REFRESH message makes each new line refresh
    // the window once posted events are flushed.
    room.ChatTarget().Set(&window, CChatWnd::REFRESH);
    room.AddChat("bob", "hello world");  // "<bob> hello world": two display lines
    for (int i = 0; i < 4; ++i)
        room.AddChat("", std::to_string(i).c_str());
    QCoreApplication::sendPostedEvents(&window);
    // Six display lines: two for the wrapped first chat line and one for each of the four numbered
    // lines, every one padded to 10 bytes.
    ASSERT_EQ(window.GetLineCount(), 6);
    EXPECT_EQ(window.GetDisplayLine(0), QByteArray("<bob> hell"));
    EXPECT_EQ(window.GetDisplayLine(1), QByteArray("o world   "));
    EXPECT_EQ(window.GetDisplayLine(5), QByteArray("3         "));
    // After the refresh the view is scrolled so that the first visible line plus the visible count
    // reaches the total.
    EXPECT_EQ(window.GetFirstLine() + window.GetVisibleLines(), 6) << "the last line is in view";
}

// ---- the chat entry ----

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Slot 2 is deliberately empty, and the phrase list must skip it.
        PhraseGuard::SetAll(
            {QStringLiteral("ありがとう"), QStringLiteral("0123456789"), QString(), QStringLiteral("third")});
        m_room.SetRoomMode(CRoomCtrlIF::ROOM_LOCAL, "me");
        m_parent.resize(400, 300);
        // Created as a child of m_parent, so Qt deletes it with the parent. 1127 is the message
        // the box posts to the parent when its phrase list opens (wparam 1) or closes (wparam 0).
        m_box = new CMessageBox(&m_parent, 0, 100, 298, 1127, &m_room);
    }
    // Declared first, so it saves the phrases before SetUp changes them and, destroyed last,
    // restores them after the box and room are gone.
    PhraseGuard m_guard;
    CRoomCtrlIF m_room;
    RecordingWidget m_parent;
    CMessageBox* m_box = nullptr;
};

TEST_F(MessageBoxTest, SendsTheTypedLineFromButtonOrEnter) {
    m_box->GetEdit()->setText(QStringLiteral("ロンです"));
    // The click is handled through a posted event, so the line arrives only after the flush; the
    // edit is then empty.
    m_box->GetSendButton()->Click();
    QCoreApplication::sendPostedEvents(m_box);
    auto lines = m_room.GetAllLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_STREQ(lines[0].szName, "me");
    EXPECT_EQ(QByteArray(lines[0].szText), Sjis("ロンです"));
    EXPECT_TRUE(m_box->GetEdit()->text().isEmpty());

    // Emitting returnPressed stands for pressing Enter. With an empty edit nothing is added, so
    // the count rises by one only for "again".
    emit m_box->GetEdit()->returnPressed();  // empty: nothing is sent
    m_box->GetEdit()->setText(QStringLiteral("again"));
    emit m_box->GetEdit()->returnPressed();
    lines = m_room.GetAllLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_STREQ(lines[1].szText, "again");
}

TEST_F(MessageBoxTest, ChosenPhraseIsAppendedAndCutTo80) {
    m_box->GetPhraseButton()->Click();
    QCoreApplication::sendPostedEvents(m_box);
    // The button opens the list through a posted event, hence the flush before checking.
    ASSERT_TRUE(m_box->IsPhraseListOpen());
    // The list shows the non-empty phrases in slot order and leaves out empty slot 2.
    EXPECT_EQ(
        m_box->GetPhraseList()->GetPhrases(),
        (QStringList{QStringLiteral("ありがとう"), QStringLiteral("0123456789"), QStringLiteral("third")}));

    m_box->GetEdit()->setText(QString(70, QLatin1Char('a')));
    // 70 bytes plus the 10-byte phrase is exactly 80, so nothing is cut; choosing a phrase also
    // closes the list.
    m_box->ChoosePhrase(1);
    EXPECT_EQ(m_box->GetEdit()->text(), QString(70, QLatin1Char('a')) + QStringLiteral("0123456789"));
    EXPECT_FALSE(m_box->IsPhraseListOpen());

    // Double-byte characters count twice against the 80 bytes of a chat line.
    m_box->GetEdit()->setText(QString(75, QLatin1Char('a')));
    m_box->OpenPhraseList();
    m_box->ChoosePhrase(0);
    // 75 + 2 + 2 = 79 bytes for the first two double-byte characters. A third would make 81, over
    // 80, so the phrase is cut to those two.
    EXPECT_EQ(m_box->GetEdit()->text(), QString(75, QLatin1Char('a')) + QStringLiteral("あり"));

    QCoreApplication::sendPostedEvents(&m_parent);
    // Two open/close cycles, with wparam 1 on opening and 0 on closing. The open posted by the
    // next step comes after this flush, so it is not counted.
    const std::vector<std::pair<int, qintptr>> expected = {{1127, 1}, {1127, 0}, {1127, 1}, {1127, 0}};
    EXPECT_EQ(m_parent.received, expected);

    // Sending closes an open list as well.
    m_box->OpenPhraseList();
    // Sends the typed text, cut phrase included, and closes the open list.
    m_box->Send();
    EXPECT_FALSE(m_box->IsPhraseListOpen());
    EXPECT_EQ(QByteArray(m_room.GetAllLines().back().szText), QByteArray(75, 'a') + Sjis("あり"));
}

// ---- the phrase editor ----

class PhraseEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        PhraseGuard::SetAll({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    }
    // Removes the presenter so later tests do not answer dialogs with this test's lambda.
    void TearDown() override { CPhraseSetDlg::SetPresenter(nullptr); }
    // Saves the phrases before SetUp's SetAll runs and restores them after each test.
    PhraseGuard m_guard;
    QWidget m_page;
};

TEST_F(PhraseEditorTest, EditsAndAppliesThePhrasesThroughTheSettings) {
    CSettingPhraseWnd editor(&m_page, 0, 0, false);
    // With nothing selected, only Add is enabled.
    EXPECT_TRUE(editor.GetAddButton()->isEnabled());
    EXPECT_FALSE(editor.GetEditButton()->isEnabled());
    EXPECT_FALSE(editor.GetDeleteButton()->isEnabled());

    // Answers the phrase dialog in place of a user: an empty text (from Add) becomes "four", and
    // an existing text (from Edit) gets "!" appended.
    CPhraseSetDlg::SetPresenter([](QString& text) {
        text = text.isEmpty() ? QStringLiteral("four") : text + QStringLiteral("!");
        return true;
    });
    editor.GetAddButton()->Click();
    // Add goes through the button's posted event, hence the flush.
    QCoreApplication::sendPostedEvents(&editor);

    editor.GetList()->SetSelected(1);
    editor.Edit();
    EXPECT_EQ(editor.GetList()->GetSelected(), -1) << "every change clears the selection";
    editor.GetList()->SetSelected(0);
    editor.Delete();
    // Trace: one,two,three, then Add gives one,two,three,four; editing row 1 gives
    // one,two!,three,four; deleting row 0 gives two!,three,four. The settings stay untouched until
    // Apply.
    EXPECT_EQ(editor.GetPhrases(),
              (QStringList{QStringLiteral("two!"), QStringLiteral("three"), QStringLiteral("four")}));
    EXPECT_EQ(CSettingCtrl::Instance().GetPhrase(0), QStringLiteral("one")) << "nothing applied yet";

    // A cancelled or empty answer changes nothing.
    CPhraseSetDlg::SetPresenter([](QString&) { return false; });
    editor.Add();
    CPhraseSetDlg::SetPresenter([](QString& text) {
        text = QStringLiteral("   ");
        return true;
    });
    editor.Add();
    EXPECT_EQ(editor.GetPhrases().size(), 3);

    // Writes the list into the slots in order and empties every slot past its end, so slot 3
    // becomes empty.
    editor.Apply();
    const CSettingCtrl& settings = CSettingCtrl::Instance();
    EXPECT_EQ(settings.GetPhrase(0), QStringLiteral("two!"));
    EXPECT_EQ(settings.GetPhrase(2), QStringLiteral("four"));
    EXPECT_TRUE(settings.GetPhrase(3).isEmpty());
}

TEST_F(PhraseEditorTest, FullListDisablesAddAndSelectionDrivesEditAndDelete) {
    QStringList all;
    // Fills every slot so the list starts full.
    for (int i = 0; i < CSettingCtrl::PHRASE_COUNT; ++i)
        all << QString::number(i);
    PhraseGuard::SetAll(all);
    CSettingPhraseWnd editor(&m_page, 0, 0, false);
    // A full list disables Add, and AddPhrase refuses as well.
    EXPECT_FALSE(editor.GetAddButton()->isEnabled());
    EXPECT_FALSE(editor.AddPhrase(QStringLiteral("x")));

    // Clicking a line selects it; clicking it again clears the selection.
    const int lineY = editor.GetList()->GetLineHeight() / 2;
    for (bool selected : {true, false}) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, lineY), QPointF(20, lineY), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the press at once, so the buttons can be checked right away.
        QCoreApplication::sendEvent(editor.GetList(), &press);
        EXPECT_EQ(editor.GetEditButton()->isEnabled(), selected);
        EXPECT_EQ(editor.GetDeleteButton()->isEnabled(), selected);
    }
    // Deleting the selected row 26 frees a slot, which enables Add again.
    editor.GetList()->SetSelected(26);
    EXPECT_TRUE(editor.DeleteSelected());
    EXPECT_TRUE(editor.GetAddButton()->isEnabled());
}

TEST_F(PhraseEditorTest, DialogFormAppliesWhenClosed) {
    CSettingPhraseDlg dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("【定番メッセージ】"));
    // Pins the Add button's position in the dialog's layout at 523 − 26.
    EXPECT_EQ(dialog.GetEditor()->GetAddButton()->y(), 523 - 26);
    ASSERT_TRUE(dialog.GetEditor()->AddPhrase(QStringLiteral("four")));
    // Even closing with reject applies the editor's phrases to the settings.
    dialog.reject();
    EXPECT_EQ(CSettingCtrl::Instance().GetPhrase(3), QStringLiteral("four"));
}

}  // namespace
