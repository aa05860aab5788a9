// Writes the pictures the windows show into the resources' images folder at build time: the frame
// kinds of the toolbox's general page, the part sketches of the value input, each labelled
// with the letters the dialog asks for, the small pictures of the editor's kind lists and the
// empty placeholder that stands for a picture missing.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "AdaptationObjects.h"
#include "GestalterUtils.IndiData.h"
#include "GestalterUtils.h"

namespace {

// Draws a set of small images with QPainter and stores them under the folder given on the command
// line. The drawing functions each paint on a fresh QImage and return it, and Save encodes it and
// makes its folder first. main works through the frames, the value input sketches and the kind
// lists in turn; a picture that fails is reported on stderr, the rest are still tried, and the
// exit code becomes 1. Many file names carry numbers computed from enum ordinals or kind codes, so
// renumbering those kinds renames the pictures.
const QColor Paper(250, 248, 240);
const QColor Bar(110, 120, 135);
const QColor Ink(30, 30, 30);
const QColor Work(200, 205, 210);
// Sketch derives the top and side of the special block from this colour with lighter and darker,
// so changing it shifts all three faces.
const QColor Part(90, 130, 190);

// Takes the bytes as UTF-8 and stops at the first null byte, since it goes through c_str.
QString Q(const std::string& S) {
    return QString::fromUtf8(S.c_str());
}

// mkpath also succeeds for a folder that exists, so calls for the same folder can follow one
// another. The quality of 90 matters for the JPG files; PNG stays lossless.
bool Save(const QImage& Image, const QString& Folder, const QString& Name, const char* Format) {
    if (!QDir().mkpath(Folder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(Folder));
        return false;
    }
    const QString file = Folder + "/" + Name;
    if (!Image.save(file, Format, 90)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

// Has no alpha channel: the paper colour fills the whole background, which suits JPG, where
// nothing can be transparent.
QImage Canvas(int W, int H) {
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Paper);
    return image;
}

// ---- frames: the profile bars seen from above, in a 120 x 90 picture ----

// Bars in a 12 x 9 grid of cells.
struct TBar {
    // In cells, not pixels; FrameOf turns a cell into 10 x 9 pixels.
    int X, Y, W, H;
};

// File is the name the picture is saved under, Code the letters put before "-Rahmen" in its label.
struct TFrameKind {
    const char* File;
    const char* Code;
    std::vector<TBar> Bars;
};

// Built once, on the first call. The bars of a kind abut and do not overlap: in "L" the upright
// fills rows 1 to 6 and the foot lies in row 7. Row 7 is the lowest one used, which keeps the
// label's strip free.
const std::vector<TFrameKind>& FrameKinds() {
    static const std::vector<TFrameKind> Kinds = {
        {"IRahmen.jpg", "I", {{1, 4, 10, 1}}},
        {"LRahmen.jpg", "L", {{1, 7, 10, 1}, {1, 1, 1, 6}}},
        {"LLRahmen.jpg", "LL", {{1, 7, 10, 1}, {1, 1, 1, 6}, {1, 5, 8, 1}, {3, 2, 1, 3}}},
        {"URahmen.jpg", "U", {{1, 7, 10, 1}, {1, 1, 1, 6}, {10, 1, 1, 6}}},
        {"ORahmen.jpg", "O", {{1, 7, 10, 1}, {1, 1, 10, 1}, {1, 2, 1, 5}, {10, 2, 1, 5}}},
        {"CRahmen.jpg", "C", {{1, 7, 10, 1}, {1, 1, 10, 1}, {1, 2, 1, 5}}},
        {"FRahmen.jpg", "F", {{1, 1, 10, 1}, {1, 2, 1, 6}, {2, 4, 6, 1}}},
        {"TRahmen.jpg", "T", {{1, 1, 10, 1}, {5, 2, 1, 6}}},
    };
    return Kinds;
}

// Draw runs before the label, so the text lies on top. Pen and font are set afterwards because
// Draw may leave a pen of its own behind.
QImage FramePicture(const std::function<void(QPainter&)>& Draw, const QString& Label) {
    QImage image = Canvas(120, 90);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Draw(p);
    p.setPen(Ink);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 74, 116, 16), Qt::AlignRight | Qt::AlignVCenter, Label);
    return image;
}

QImage FrameOf(const TFrameKind& K) {
    return FramePicture(
        [&](QPainter& p) {
            p.setPen(QPen(Ink, 1));
            p.setBrush(Bar);
            for (const TBar& b : K.Bars) {
                // The bar {1, 7, 10, 1} becomes x 10, y 63, 100 wide and 9 high. It ends at y 72,
                // just above the label, which starts at 74.
                p.drawRect(b.X * 10, b.Y * 9, b.W * 10, b.H * 9);
            }
        },
        QString(K.Code) + "-Rahmen");
}

QImage BasePlate() {
    return FramePicture(
        [](QPainter& p) {
            p.setPen(QPen(Ink, 1));
            p.setBrush(Bar.lighter(140));
            p.drawRect(10, 8, 100, 62);
            p.setBrush(Paper);
            // Six columns (x 20 to 100) by four rows (y 18 to 60) give 24 holes, filled with the
            // paper colour so that they look cut through.
            for (int x = 20; x <= 100; x += 16) {
                for (int y = 18; y <= 60; y += 14) {
                    p.drawEllipse(QPoint(x, y), 3, 3);
                }
            }
        },
        "Grundplatte");
}

// ---- value input: a sketch of the part kind with the letters of its values ----

std::vector<std::string> Letters(const std::string& Template) {
    // Splits at blanks and drops parentheses: "(L B) H" gives "L", "B" and "H". Several blanks in
    // a row add no empty entry, and characters without a blank between them stay one entry.
    std::vector<std::string> r;
    std::string cur;
    // The blank added at the end flushes the last entry when the template does not end in one.
    for (char c : Template + " ") {
        if (c == ' ') {
            if (!cur.empty()) {
                r.push_back(cur);
            }
            cur.clear();
        } else if (c != '(' && c != ')') {
            cur += c;
        }
    }
    return r;
}

void Arrow(QPainter& p, QPointF A, QPointF B, const QString& Label) {
    p.setPen(QPen(Ink, 1));
    p.drawLine(A, B);
    const QLineF l(A, B);
    // Each head is two strokes of 7 pixels, 20 degrees either side of the line, starting at the
    // tip and running back along the arrow. For a line from left to right the angle is 0, so the
    // strokes leave A at 20 and -20 degrees and B at 200 and 160.
    for (const auto& [from, dir] : {std::pair{A, l.angle()}, std::pair{B, l.angle() + 180}}) {
        QLineF head = QLineF::fromPolar(7, dir + 20).translated(from);
        p.drawLine(head);
        head = QLineF::fromPolar(7, dir - 20).translated(from);
        p.drawLine(head);
    }
    p.drawText(QRectF((A + B) / 2 - QPointF(20, 18), QSizeF(40, 16)), Qt::AlignCenter, Label);
}

// Chooses the drawing alone; caption and letters are passed to Sketch separately.
enum class TSketch { Contact, Clamp, Special };

// The workpiece above, the part below it; the first letters are drawn as measures, the rest
// listed under the caption.
QImage Sketch(TSketch Kind, const std::string& Caption, const std::string& Template) {
    QImage image = Canvas(200, 200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    const std::vector<std::string> letters = Letters(Template);
    size_t drawn = 0;
    // Hands out the letters in order and an empty label once they run out, so the order of the
    // Arrow calls decides which measure gets which letter. With five letters the three arrows take
    // the first three and the last two go under the caption.
    const auto next = [&]() -> QString {
        return drawn < letters.size() ? Q(letters[drawn++]) : "";
    };
    p.setPen(QPen(Ink, 1));
    switch (Kind) {
    case TSketch::Contact: {
        p.setBrush(Work);
        p.drawRect(20, 20, 160, 24);
        p.setBrush(Part);
        QPainterPath body;
        body.addRect(70, 58, 60, 70);
        p.drawPath(body);
        // The neck closes the gap between the workpiece's lower edge at y 44 and the body's top at
        // 58.
        p.drawRect(92, 44, 16, 14);
        Arrow(p, {70, 140}, {130, 140}, next());
        Arrow(p, {145, 58}, {145, 128}, next());
        Arrow(p, {50, 44}, {50, 128}, next());
        break;
    }
    case TSketch::Clamp: {
        p.setBrush(Work);
        p.drawRect(20, 70, 160, 20);
        p.setBrush(Part);
        QPainterPath arm;
        arm.moveTo(30, 40);
        arm.lineTo(130, 40);
        arm.lineTo(130, 56);
        arm.lineTo(46, 56);
        arm.lineTo(46, 130);
        arm.lineTo(30, 130);
        arm.closeSubpath();
        p.drawPath(arm);
        // The foot runs from the arm's underside at y 56 down to 70, the top of the workpiece.
        p.drawRect(110, 56, 12, 14);
        Arrow(p, {46, 30}, {130, 30}, next());
        Arrow(p, {150, 40}, {150, 70}, next());
        Arrow(p, {16, 40}, {16, 130}, next());
        break;
    }
    case TSketch::Special: {
        p.setBrush(Part);
        // The three faces share their corners: the back edges are the front ones moved by 30 right
        // and 25 up. The second arrow runs by the same offset, so it lies parallel to the receding
        // edge.
        const QPolygonF front({{50, 70}, {140, 70}, {140, 130}, {50, 130}});
        const QPolygonF top({{50, 70}, {80, 45}, {170, 45}, {140, 70}});
        const QPolygonF side({{140, 70}, {170, 45}, {170, 105}, {140, 130}});
        p.drawPolygon(front);
        p.setBrush(Part.lighter(130));
        p.drawPolygon(top);
        p.setBrush(Part.darker(120));
        p.drawPolygon(side);
        Arrow(p, {50, 142}, {140, 142}, next());
        Arrow(p, {146, 138}, {176, 113}, next());
        Arrow(p, {38, 70}, {38, 130}, next());
        break;
    }
    }
    p.setPen(Ink);
    QFont bold = f;
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRect(4, 156, 192, 18), Qt::AlignCenter, Q(Caption));
    p.setFont(f);
    QStringList rest;
    for (size_t i = drawn; i < letters.size(); ++i) {
        rest << Q(letters[i]);
    }
    p.drawText(QRect(4, 176, 192, 20), Qt::AlignCenter, rest.join(' '));
    return image;
}

// The first entry with the code wins; Otherwise is returned when none has it.
std::string CaptionOf(int Code, const std::string& Otherwise) {
    for (const auto& [c, caption] : IndiKindCaptions()) {
        if (c == Code) {
            return caption;
        }
    }
    return Otherwise;
}

bool WriteValueInput(const QString& Images) {
    // The &= does not short-circuit, so a failed Save leaves the later pictures still being
    // written.
    bool ok = true;
    // A contact kind's picture number is its ordinal less two, as is a clamp kind's.
    for (int a = anBmB; a <= anPass; ++a) {
        const int n = a - 2;
        ok &= Save(Sketch(TSketch::Contact, CaptionOf(n, "Anlage"),
                          GetAnlageParamLetters(static_cast<TAnlage>(a))),
                   Images + "/Anlagen", QString("DetAnl%1.jpg").arg(n), "JPG");
    }
    // Picture numbers already written, so that the caption loop below does not replace a clamp
    // kind's sketch with its generic "L B H" one. The number of clNone is skipped and not entered,
    // so a caption code can still claim it.
    std::set<int> clamps;
    for (int s = AdaptationObjects::clKnieh; s <= AdaptationObjects::clGlocke; ++s) {
        const auto kind = static_cast<TSpann>(s);
        if (kind == AdaptationObjects::clNone) {
            continue;
        }
        clamps.insert(s - 2);
        ok &=
            Save(Sketch(TSketch::Clamp, TEnum<TSpann>::ShortName(kind), GetSpannParamLetters(kind)),
                 Images + "/Spanner", QString("DetSpa%1.jpg").arg(s - 2), "JPG");
    }
    // The trees' own clamp items (codes from 200) and special parts (100 to 199, and the cut
    // plane and sheet of the individual editors), by image index and by kind code.
    std::set<int> specials;
    for (const auto& [code, caption] : IndiKindCaptions()) {
        // Code 207 stands for DetSpa7.jpg, which is written here unless 7 is already taken.
        if (code >= 200 && code <= 299 && !clamps.count(code - 200)) {
            clamps.insert(code - 200);
            ok &= Save(Sketch(TSketch::Clamp, caption, "L B H "), Images + "/Spanner",
                       QString("DetSpa%1.jpg").arg(code - 200), "JPG");
        }
        const bool special = (code >= 100 && code <= 199) || code == 993 || code == 995;
        // Each special part gets two files, and the first to claim a number keeps it, so the order
        // of the captions matters. Code 993 asks for 993 and 991, code 995 for 995 and 993;
        // whichever comes first supplies DetSon993.jpg.
        for (int n : {code, code - 2}) {
            if (special && specials.insert(n).second) {
                ok &= Save(Sketch(TSketch::Special, caption, "L B H "), Images + "/Sonder",
                           QString("DetSon%1.jpg").arg(n), "JPG");
            }
        }
    }
    // With an empty template the arrows carry no letters and the line under the caption stays
    // blank.
    ok &= Save(Sketch(TSketch::Clamp, "Spanner", ""), Images + "/Diverse", "Spanner9.bmp", "BMP");
    return ok;
}

// ---- the kind lists: a 16 x 16 picture per row, the workpiece above, the part below ----

QImage KindIcon(const std::function<void(QPainter&)>& Draw) {
    // Unlike Canvas this keeps an alpha channel, so the list's own background shows around the
    // drawing.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Work.darker(115));
    p.drawRect(1, 1, 14, 3);
    // Draw starts with this pen and brush and sets its own only where it differs. The workpiece
    // bar ends at y 4, so a shape starting there touches it.
    p.setPen(QPen(Ink, 1));
    p.setBrush(Part);
    Draw(p);
    return image;
}

// What touches the workpiece: a pin, a point, an edge, a face, or a block for the rest.
QImage ContactIcon(TAnlage A) {
    // Kinds that share a case group get the same picture; a kind not named here falls to the plain
    // block.
    return KindIcon([A](QPainter& p) {
        switch (A) {
        case anBmB:
        case anBoB:
        case anGewst:
        case anRhomb:
            p.drawRect(6, 4, 4, 5);
            p.drawRect(4, 9, 8, 6);
            break;
        case anPkt:
        case anRefk:
        case anDopKu:
            p.drawEllipse(QRectF(5, 4, 6, 6));
            p.drawRect(6, 10, 4, 5);
            break;
        case anLin:
            p.drawPolygon(QPolygonF({{8, 4}, {13, 10}, {3, 10}}));
            p.drawRect(4, 10, 8, 5);
            break;
        case anFlach:
        case anSchild:
            p.drawRect(2, 4, 12, 4);
            p.drawRect(5, 8, 6, 7);
            break;
        default:
            p.drawRect(4, 5, 8, 10);
            break;
        }
    });
}

// A clamp arm reaching over the workpiece; a plain pillar for the kinds without one.
QImage ClampIcon(TSpann S) {
    return KindIcon([S](QPainter& p) {
        // "No clamp" is a single slanting stroke under the workpiece bar that KindIcon has already
        // drawn.
        if (S == AdaptationObjects::clNone) {
            p.setBrush(Qt::NoBrush);
            p.drawLine(4, 12, 12, 6);
            return;
        }
        p.drawPolygon(QPolygonF({{2, 5}, {12, 5}, {12, 8}, {5, 8}, {5, 15}, {2, 15}}));
        p.drawRect(9, 8, 3, 2);
    });
}

// The kind combos ask for the picture of a row as "<list>/<row>.png", row 0 the first kind.
bool WriteKindLists(const QString& Images) {
    bool ok = true;
    // Every ordinal from the first kind to the last gets a file, without gaps, because the row is
    // the distance from the first. For the same reason clNone is not skipped in the loop below, as
    // it is in WriteValueInput.
    for (int a = anKat; a <= anPass; ++a) {
        ok &= Save(ContactIcon(static_cast<TAnlage>(a)), Images + "/ilAnlage",
                   QString("%1.png").arg(a - anKat), "PNG");
    }
    for (int s = AdaptationObjects::clKnieh; s <= AdaptationObjects::clGlocke; ++s) {
        ok &= Save(ClampIcon(static_cast<TSpann>(s)), Images + "/ilSpann",
                   QString("%1.png").arg(s - AdaptationObjects::clKnieh), "PNG");
    }
    QImage empty(16, 16, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    ok &= Save(empty, Images, "nn.png", "PNG");
    return ok;
}

} // namespace

// Returns 2 for a wrong call, 1 when at least one picture failed and 0 when all were written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <images folder>\n", argv[0]);
        return 2;
    }
    // Must be set before QGuiApplication is constructed, which loads the platform plugin;
    // offscreen lets the build run without a display. The application object is needed for the
    // fonts behind drawText.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString images = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (const TFrameKind& k : FrameKinds()) {
        ok &= Save(FrameOf(k), images + "/Rahmen", k.File, "JPG");
    }
    ok &= Save(BasePlate(), images + "/Rahmen", "Grundplatte.jpg", "JPG");
    ok &= WriteValueInput(images);
    ok &= WriteKindLists(images);
    return ok ? 0 : 1;
}
