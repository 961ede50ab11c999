/*
 * Picks the first installed family from a fixed preference list and builds fonts of that family at
 * a pixel size. Each family is looked up once, on first call, and kept in a function-local static;
 * the serif falls back to the gothic, the gothic to the system's general font.
 */
#include "ResFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

QString FirstInstalled(const QStringList& wanted, const QString& fallback) {
    const QStringList families = QFontDatabase::families();
    for (const QString& name : wanted) {
        if (families.contains(name, Qt::CaseInsensitive)) return name;
    }
    return fallback;
}

QFont Make(const QString& family, double pixelSize, bool bold) {
    QFont font(family);
    // Sizes are rounded and held at 1 or more: 0.4 rounds to 0 and becomes 1, 12.5 becomes 13.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace

QString CResFonts::GothicFamily() {
    static const QString family = FirstInstalled(
        {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")},
        QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    return family;
}

QString CResFonts::SerifFamily() {
    static const QString family = FirstInstalled(
        {QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAMincho"), QStringLiteral("IPAexMincho")},
        GothicFamily());
    return family;
}

QFont CResFonts::Gothic(double pixelSize, bool bold) {
    return Make(GothicFamily(), pixelSize, bold);
}

QFont CResFonts::Serif(double pixelSize, bool bold) {
    return Make(SerifFamily(), pixelSize, bold);
}
