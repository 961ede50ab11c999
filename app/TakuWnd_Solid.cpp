#include "TakuWnd_Solid.h"

CTakuWnd_Solid::CTakuWnd_Solid(QWidget* parent) : CTakuWnd(parent) {
    SLayout& l = m_layout;
    l.width = 718;
    l.height = 660;
    l.solid = true;
    l.pitch = 32;
    const int handX[4] = {105, 58, 105, 58};
    const int handD[4] = {25, 30, 25, 30};
    const int meldEnd[4] = {95, 81, 95, 81};
    for (int pos = 0; pos < 4; ++pos) {
        l.handX[pos] = handX[pos];
        l.handD[pos] = handD[pos];
        l.meldEnd[pos] = meldEnd[pos];
    }
    l.clickTop = 592;
    l.clickBottom = 636;
    l.meldSlot = 110;
    l.kakanLift = 32;
    // The ponds surround a free middle that holds the four name plates; it is wide enough that
    // a riichi tile at the end of the opposite's or the user's first row stays clear of the
    // side ponds.
    l.centre = QRect(253, 215, 212, 170);
    l.pondGap = 6;
    l.pondPitch[0] = l.pondPitch[1] = 32;
    l.rowPitch[0] = 40;
    l.rowPitch[1] = 43;
    l.plateSize = QSize(88, 40);
    const QPoint c = l.centre.center();
    const QRect& r = l.centre;
    l.plate[0] = QPoint(c.x(), r.y() + r.height() - 32);
    l.plate[1] = QPoint(r.x() + r.width() - 32, c.y());
    l.plate[2] = QPoint(c.x(), r.y() + 32);
    l.plate[3] = QPoint(r.x() + 32, c.y());
    l.stick[0] = QRect(c.x() - 48, r.y() + r.height() - 10, 96, 8);
    l.stick[1] = QRect(r.x() + r.width() - 10, c.y() - 48, 8, 96);
    l.stick[2] = QRect(c.x() - 48, r.y() + 2, 96, 8);
    l.stick[3] = QRect(r.x() + 2, c.y() - 48, 8, 96);
    l.announce[0] = QPoint(c.x(), 545);
    l.announce[1] = QPoint(610, c.y());
    l.announce[2] = QPoint(c.x(), 110);
    l.announce[3] = QPoint(108, c.y());
    l.centreDisplay = QPoint(115, 496);
    l.buttons = QPoint(240, 540);
    // Between the third row of the user's discards and the command buttons, right of the
    // centre display.
    l.notice = QRect(250, 522, 390, 18);
    l.dice = QPoint(0, 0);
    l.dicePicture = 215;
    l.background = 2;
}
