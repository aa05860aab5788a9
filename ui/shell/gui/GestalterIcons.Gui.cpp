// Pictures of the main window's commands.
#include "GestalterIcons.Gui.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

using C = TGestalterControl;

// The freedesktop name, and the program's own picture: a sign on a coloured tile.
struct TIconInfo {
    C Control;
    const char* ThemeName;
    const char* Sign;
    // Read as 0xRRGGBB: 0x5577aa is red 85, green 119, blue 170. QColor ignores the alpha of such
    // a value, so the tile is opaque although the table gives none.
    QRgb Tile;
};

// InfoOf() takes the first entry that matches, so a control belongs here once. A tool button and
// the menu entry for the same command have entries of their own and repeat the picture, as tbUndo
// and miUndo do. A control without an entry gets a null icon.
const TIconInfo Icons[] = {
    {C::tbDatei, "folder", "\u25A4", 0x5577aa},
    {C::tbEdit, "accessories-text-editor", "\u270E", 0x557799},
    {C::tbAusgabe, "document-send", "\u21EA", 0x668844},
    {C::tbInfo, "dialog-information", "i", 0x3377cc},
    {C::tbNewQVX, "document-new", "\u271A", 0x4a8a4a},
    {C::tbOeffnen, "document-open", "\u25B3", 0x8a7a3a},
    {C::tbSpeichern, "document-save", "\u25BC", 0x3a6a9a},
    {C::tbPflicht, "x-office-document", "\u00A7", 0x7a5a9a},
    {C::tbKatalog, "system-file-manager", "\u2630", 0x6a6a6a},
    {C::tbHelp, "help-contents", "?", 0x3377cc},
    {C::tbSystem, "preferences-system", "\u2699", 0x666688},
    {C::tbRebuild, "view-refresh", "\u25B6", 0x2e9a2e},
    {C::tbStop, "process-stop", "\u25A0", 0xc03030},
    {C::tbUndo, "edit-undo", "\u21B6", 0x666666},
    {C::tbRedo, "edit-redo", "\u21B7", 0x666666},
    {C::tbStkl, "x-office-spreadsheet", "\u2261", 0x3a8a6a},
    {C::tbOutCAD, "applications-engineering", "\u2B1A", 0x9a5a2a},
    {C::tbShift, "preferences-desktop", "\u25E7", 0x5a6a8a},
    {C::miNeu, "document-new", "\u271A", 0x4a8a4a},
    {C::miOeffnen, "document-open", "\u25B3", 0x8a7a3a},
    {C::miSpeichern, "document-save", "\u25BC", 0x3a6a9a},
    {C::miSpeichernUnter, "document-save-as", "\u25BD", 0x3a6a9a},
    {C::miDrucken, "document-print", "\u2399", 0x666666},
    {C::miEinstellungen, "preferences-system", "\u2699", 0x666688},
    {C::miBeenden, "application-exit", "\u2715", 0xc03030},
    {C::miUndo, "edit-undo", "\u21B6", 0x666666},
    {C::miRedo, "edit-redo", "\u21B7", 0x666666},
    {C::miQuickBuild, "view-refresh", "\u25B6", 0x2e9a2e},
    {C::miFullBuild, "view-refresh", "\u25B6", 0x2e9a2e},
    {C::miStkl, "x-office-spreadsheet", "\u2261", 0x3a8a6a},
    {C::miProgInfo, "help-about", "i", 0x3377cc},
    {C::miHelpGeneral, "help-contents", "?", 0x3377cc},
};

const TIconInfo* InfoOf(C Control) {
    for (const TIconInfo& I : Icons) {
        if (I.Control == Control) {
            return &I;
        }
    }
    return nullptr;
}

// Draws one size afresh instead of scaling a picture, so the sign stays sharp. All measures follow
// Size: at 24 the corners have radius 4 and the sign is 15 pixels high.
QPixmap Tile(const TIconInfo& I, int Size) {
    QPixmap P(Size, Size);
    P.fill(Qt::transparent);
    QPainter G(&P);
    G.setRenderHint(QPainter::Antialiasing);
    G.setRenderHint(QPainter::TextAntialiasing);
    // The half pixel puts the one-pixel outline on the middle of the border pixels. At 24 the
    // rectangle runs from 0.5 to 23.5, so the outline is neither blurred nor cut off at the edge.
    const QRectF R(0.5, 0.5, Size - 1.0, Size - 1.0);
    const QColor Colour(I.Tile);
    G.setPen(QPen(Colour.darker(140), 1));
    G.setBrush(Colour);
    G.drawRoundedRect(R, Size / 6.0, Size / 6.0);
    QFont F("DejaVu Sans");
    F.setPixelSize(Size * 5 / 8);
    F.setBold(true);
    G.setFont(F);
    G.setPen(Qt::white);
    G.drawText(R, Qt::AlignCenter, QString::fromUtf8(I.Sign));
    return P;
}

} // namespace

// The icon carries four sizes, from which Qt picks the one that suits the place and the screen.
QIcon GestalterOwnIcon(TGestalterControl Control) {
    const TIconInfo* I = InfoOf(Control);
    if (!I) {
        return {};
    }
    QIcon Icon;
    for (int Size : {16, 24, 32, 48}) {
        Icon.addPixmap(Tile(*I, Size));
    }
    return Icon;
}

// The own icon is passed as the fallback and is therefore drawn even where the theme has a
// picture. A control without an entry must not reach fromTheme(), as there is no name to look up.
QIcon GestalterIcon(TGestalterControl Control) {
    const TIconInfo* I = InfoOf(Control);
    return I ? QIcon::fromTheme(QString::fromLatin1(I->ThemeName), GestalterOwnIcon(Control))
             : QIcon();
}
