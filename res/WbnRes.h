#pragma once

// The resource library: every picture, face, tile and sound of the desktop program, drawn or
// played by number. Numbers are small integers chosen by the callers; a number the library
// does not know draws nothing and plays nothing, without failing. Everything is generated in
// code and rendered once per number (and per tile form); drawing needs a running
// QGuiApplication, sizes and names do not.

class QPainter;

// ---------------------------------------------------------------------------------------------
// Pictures
//
// Window backgrounds and panels (opaque, except the rounded corners of 173):
//   0 page background 1000 x 715 (the small layout shows the part from 118, 20)
//   2 table 718 x 660            173 flat table mat 672 x 616 (laid over 2 at 23, 22)
//   174 small flat table 625 x 491
//   3 profile 400 x 350          4 rule dialog 332 x 167       5 new-table dialog 432 x 308
//   6 face chooser 400 x 350     7 table details 720 x 660     8 table details, small 720 x 370
//   9 right strip top 155 x 201  10 menu panel below it 155 x 499
//   12 right strip foot 155 x 65 13 bottom strip 167 x 65      15 log-in panel 420 x 136
//   17 statistics 210 x 630      18 wide statistics 414 x 320  19 yakuman counts 206 x 456
//   20 key settings 570 x 179    21 phrase editor 320 x 549    23 saved users 200 x 406
//   24 settings headings 330 x 310                             25 player card 160 x 265
//   26 tall player card 160 x 550                              27 table list 842 x 402
//   28 chat panel 665 x 289      29 tall chat panel 665 x 683  256 notice dialog 575 x 403
//   The row names of 17 and 18 start at y 12 (the window draws them at 0, 30), 17 px apart,
//   with the extra gaps the statistics window leaves; 19 names its rows at 10, 23 + 30 i.
//
// Picture buttons: four bands stacked vertically (normal, mouse over, pressed, disabled); the
// button is the picture's width and a quarter of its height:
//   16 log-in 128 x 56           35 solo game, 36 log replay, 37 reports, 38 tournaments,
//   39 settings, 40 version, 41 close, 42 chat, 43 new table, 44 join, 45 watch,
//   46 table details: 117 x 48   47 home page, 48 help: 60 x 24
//   49 OK, 50 cancel: 100 x 36   51 OK, 52 cancel: 110 x 34    56 choose face 96 x 28
//   57 previous, 58 next: 57 x 30                              59 previous, 60 next: 54 x 30
//   62 add, 63 delete, 64 edit: 84 x 24                       65 key defaults 96 x 28
//   66 pon, 67 chi, 68 kan, 69 riichi, 70 ron, 71 tsumo, 72 wait request: 32 x 32
//   75 seat to the right, 76 seat to the left, 77 open hands, 78 stop, 79 previous hand,
//   80 step back, 81 play, 82 pause, 83 step, 84 next hand: 32 x 32
//   85 leave 31 x 55             86 side panel 21 x 55         87 send, 88 phrases: 24 x 22
//   240 scroll up, 241 scroll down: 16 x 16                    242 scroll slider 16 x 32
//
// Single images:
//   133 play-sample icon 24 x 24
//   158-162, 163-167 badges 16 x 16                            169-172 trophies 16 x 16
//   175 countdown box 28 x 22
//   177-193 table command buttons 40 x 30: chi 177-179, pon 180-182, kan 183-185,
//     win not offered 186, ron 187-188, tsumo 189-190, riichi 191-193 (off, offered, chosen)
//   210-215 flat dice showing 1-6, 18 x 18                     216-221 solid dice 22 x 24
//   222 riichi stick lying across 96 x 8                       223 riichi stick upright 8 x 96
//   224 choosing chi, 225 choosing pon, 226 choosing kan, 227 discard not allowed: 44 x 22
//   228 next, 229 table, 230 close (result sheet): 72 x 16
//   231 ポン, 232 チー, 233 カン, 234 リーチ, 235 ロン, 236 ツモ: announcements 100 x 44
//   237 centre display 128 x 68  243 scroll track 16 x 64
//   246 separate spectator chat, 247 shared chat, 248 relay, 249 hands hidden,
//   250 hands shown, 251 keyword table: 16 x 16              257 member ribbon 130 x 16
//   260-275 round and hand for the centre display, 84 x 28 (see WbnResRoundPicture)

// Draws the whole picture at x, y. mode 0 for window backgrounds (a picture with transparent
// parts is laid on the window grey), 1 for pictures laid over other drawing (transparent parts
// stay transparent); any other mode draws nothing.
void WbnResDraw(QPainter* dc, int picture, int x, int y, int mode);
// Draws the part of the picture from (sx, sy); width and height 0 mean the rest of the picture.
// The part is clipped to the picture; an empty part draws nothing.
void WbnResDrawEx(QPainter* dc, int picture, int x, int y, int sx, int sy, int width, int height, int mode);
// The picture's size; false (and 0 x 0) for an unknown picture.
bool WbnResGetSize(int picture, int* width, int* height);
// The round-and-hand picture of the centre display: wind 0..3 (east to north), hand 1..4;
// -1 (no picture) otherwise.
constexpr int WbnResRoundPicture(int wind, int hand) {
    return wind >= 0 && wind <= 3 && hand >= 1 && hand <= 4 ? 260 + wind * 4 + hand - 1 : -1;
}

// ---------------------------------------------------------------------------------------------
// Faces: 1-66 the standard portraits, 99 the placeholder for a user's own picture, 128 the
// empty seat of a player card.

// Draws a 64 x 80 face at x, y, with a thin frame (on its outermost pixels) when frame is set.
// Face 99 is the placeholder for a user's own picture.
void WbnResDrawFace(QPainter* dc, int face, int x, int y, bool frame);
// File name, without directory, of the face picture in the engine's face directory; the empty
// text for an unknown face.
const char* WbnResFaceFileName(int face);
// The face as the picture file the engine keeps in its face directory: a 6118-byte Windows
// bitmap (64 x 80, 8 bits with 236 colours). Returns the bytes written into buffer, 6118, or 0
// for an unknown face or a buffer smaller than that; a null buffer asks for the size only.
int WbnResFaceBitmap(int face, void* buffer, int size);

// ---------------------------------------------------------------------------------------------
// Tiles. tile is the code (kind 1-9, 11-19, 21-29, 31-37, plus 128 for a red five); a shade
// may ride in the bits above it: tile + 256 * shade, with the shades of the discard ponds
// (0 plain, 1 called by another player, 2 discarded from the hand, 3 both, 4 the newest
// discard, also used for tiles chosen in the own hand). Other codes, shades, views or sets draw
// nothing; a face-down tile may also carry code 0.
//
// view is the seat the tile belongs to, seen from the user: 0 bottom, 1 right, 2 opposite,
// 3 left; a tile turned sideways in a seat's row (riichi, a called tile) is the same tile in the
// neighbouring view (view + 1 turns it anticlockwise, view + 3 clockwise).
// flag1: face down (the back shows). flag2: the tile lies on the table (discards, melds, the
// wall, a hand laid open); without it the tile stands in a hand.
//
// Flat table: tileSet 0 and 2 are the full size, 1 and 3 the small size; 0/1 and 2/3 differ in
// their backs. A tile is 25 x 33 (small 20 x 28) in views 0 and 2 and turned (33 x 25) in
// views 1 and 3.
// Solid table (thickness drawn below every tile): lying 32 x 51 in views 0/2, 43 x 40 in
// views 1/3; standing 32 x 53 in views 0/2 (the face from y 10), 44 x 42 in views 1/3.

// One tile of the flat table in one of four views (one per seat direction); tileSet is the
// table view's size choice.
void WbnResDrawPai(QPainter* dc, int x, int y, int tile, int view, int tileSet, bool flag1, bool flag2);
// The same for the three-dimensional table.
void WbnResDrawPai_Solid(QPainter* dc, int x, int y, int tile, int view, bool flag1, bool flag2);
// The size the two drawing functions above use for the same arguments; false (0 x 0) where
// they would draw nothing.
bool WbnResGetPaiSize(int tile, int view, int tileSet, bool flag1, bool flag2, int* width, int* height);
bool WbnResGetPaiSize_Solid(int tile, int view, bool flag1, bool flag2, int* width, int* height);

// ---------------------------------------------------------------------------------------------
// Sounds: 0 start, 1 players entered, 2 hand start, 3 discard, 4 a call is possible, 5 pon,
// 6 chi, 7 kan, 8 riichi, 9 ron, 10 self-drawn win. Voice 0 is the machine voice; 1-6 speak
// the calls 5-10 each in their own way (the other sounds are the same in every voice).

// Plays a sound in a voice 0..6; with wait set it returns when the sound has ended. Silent
// (and returning at once) when there is no audio device or no running Qt application.
void WbnResPlayWave(int sound, int voice, bool wait);
// Display name of a voice 0..6 (UTF-8); the empty text otherwise.
const char* WbnResSoundName(int voice);

// ---------------------------------------------------------------------------------------------
// Scroll-bar pictures: a handle (never null) and the four picture numbers behind index 0..3
// (up button, down button, slider, track), drawn with WbnResDraw; -1 for any other index.
void* WbnResGetHandle();
int WbnResGetResID(int index);
