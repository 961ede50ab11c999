/*
 * Makes a list's scroll arrow showing the given picture, never taking focus.
 */
#include "VScrollButton.h"

CVScrollButton::CVScrollButton(QWidget* list, int message, int direction, int picture)
    : CContinButton(list, message, direction, 0, 0) {
    SetPicture(picture);
    setFocusPolicy(Qt::NoFocus);
}
