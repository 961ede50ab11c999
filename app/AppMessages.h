#pragma once

// Message numbers of the notifications posted between the program's windows (CNotifyEvent).
// Picture buttons post (message, control id) to their parent with the message their parent
// chose; the numbers of the game page (1124..1132) are shared with the engine and the room
// interface.
namespace WbnMsg {

inline constexpr int SWITCH_PAGE = 1001;    // to the view: wparam page, lparam activation
inline constexpr int REBUILD_PAGES = 1002;  // to the view: rebuild every page in the new layout
inline constexpr int ROOM_CLOSED = 1003;    // to the view: the room closed, wparam the error code
inline constexpr int MENU_COMMAND = 1101;   // to the start page: wparam command
inline constexpr int SELECT_ID = 1102;      // from the saved-user browser: wparam index
inline constexpr int PAGE_COMMAND = 1103;   // page buttons of the other pages: wparam command
inline constexpr int TAB_SELECT = 1104;     // tab strips: wparam id, lparam item value
inline constexpr int SCROLL_STEP = 1105;    // scroll-bar buttons: wparam -1 up / 1 down

inline constexpr int GAME_NOTIFY = 1124;
inline constexpr int GAME_COMMAND = 1125;

}  // namespace WbnMsg
