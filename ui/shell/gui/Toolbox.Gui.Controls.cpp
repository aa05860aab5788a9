// The toolbox's drawn controls and key filters.
#include "Toolbox.Gui.Controls.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QValidator>
#include <functional>
#include <optional>

#include "DesignValues.h"
#include "SysBitmap.h"
#include "SysColors.h"
#include "SysWin.Gui.h"

namespace ToolboxGui {

// ---- pictures of the frame kinds ---------------------------------------------------------------

QPixmap FrameListImage(int Entry) {
    // Entry 15 gives frGP and each further entry the next kind; entry 17, for example, is two past
    // frGP and draws the third row of the table, frL. A number outside the range leaves with a
    // null pixmap before it can index the table.
    const int kind = Entry - FrameImageFirst + frGP;
    if (kind < frGP || kind > frNone) {
        return {};
    }
    // The profiles of each kind as seen from the front, as strokes on a 16 x 16 grid.
    using TStroke = std::vector<QPoint>;
    // The rows are indexed by kind - frGP, so their order has to follow the enum. The first row
    // stays empty because the plate is drawn from rectangles, and frNone needs no row since its
    // cross is drawn in its own branch.
    static const std::vector<TStroke> strokes[] = {
        {},                                                          // frGP: a plate, below
        {{{5, 2}, {11, 2}}, {{8, 2}, {8, 13}}, {{5, 13}, {11, 13}}}, // frI
        {{{3, 2}, {3, 13}, {13, 13}}},                               // frL
        {{{2, 2}, {2, 13}, {13, 13}}, {{7, 2}, {7, 9}, {13, 9}}},    // frLL
        {{{3, 2}, {3, 13}, {12, 13}, {12, 2}}},                      // frU
        {{{3, 2}, {12, 2}, {12, 13}, {3, 13}, {3, 2}}},              // frO
        {{{12, 2}, {3, 2}, {3, 13}, {12, 13}}},                      // frC
        {{{4, 13}, {4, 2}, {12, 2}}, {{4, 8}, {10, 8}}},             // frF
        {{{2, 2}, {13, 2}}, {{8, 2}, {8, 13}}},                      // frT
    };
    QPixmap picture(FrameImageSize, FrameImageSize);
    // A new pixmap has undefined contents, so it is cleared first; the transparent ground lets the
    // cream of the item show through between the strokes.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const QColor steel(64, 72, 96);
    if (kind == frGP) {
        p.fillRect(1, 9, 14, 5, steel);
        p.fillRect(4, 11, 2, 1, Qt::white);
        p.fillRect(10, 11, 2, 1, Qt::white);
    } else if (kind == frNone) {
        p.setPen(QPen(QColor(160, 0, 0), 2));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
    } else {
        // Square caps and mitred joins make the wide strokes meet in full corners, as welded
        // profiles would.
        p.setPen(QPen(steel, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        for (const TStroke& s : strokes[kind - frGP]) {
            p.drawPolyline(s.data(), static_cast<int>(s.size()));
        }
    }
    return picture;
}

// ---- frame box ---------------------------------------------------------------------------------

void PaintFrameItem(QPainter& P, const QRect& R, int Index, const QString& Text, bool Enabled,
                    const QPalette& Palette, bool Focused) {
    // The caller's painter goes on to the next item, so the pen set here must not outlast the
    // call; save and restore keep it apart.
    P.save();
    P.fillRect(R, Enabled ? ToQColor(clCream) : Palette.color(QPalette::Disabled, QPalette::Base));
    // Index -1, a box with nothing chosen, gets the ground and its text but no picture. Index 0
    // maps to entry 15.
    if (Enabled && Index >= 0) {
        P.drawPixmap(R.topLeft(), FrameListImage(FrameImageFirst + Index));
    }
    P.setPen(Enabled ? QColor(Qt::black) : ToQColor(clGrayText));
    P.drawText(R.adjusted(20, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, Text);
    if (Focused) {
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so it is
        // made smaller by one to keep the dots inside the item.
        P.setPen(QPen(Palette.color(QPalette::Highlight), 1, Qt::DotLine));
        P.drawRect(R.adjusted(0, 0, -1, -1));
    }
    P.restore();
}

namespace {
// Draws the items of the drop-down list through PaintFrameItem, the same routine the closed box
// uses. Whether an item looks enabled is asked of the box, and the selected item gets the dotted
// frame.
class TFrameItemDelegate : public QStyledItemDelegate {
public:
    explicit TFrameItemDelegate(QComboBox* Box) : QStyledItemDelegate(Box), FBox(Box) {}
    void paint(QPainter* P, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        PaintFrameItem(*P, Option.rect, Index.row(), Index.data().toString(), FBox->isEnabled(),
                       Option.palette, Option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const QSize s = QStyledItemDelegate::sizeHint(Option, Index);
        // The text starts 20 pixels in, so the width grows by that much; the height never falls
        // below 18, the 16 pixels of the picture and 2 of space.
        return {s.width() + 20, std::max(s.height(), FrameImageSize + 2)};
    }

private:
    QComboBox* FBox;
};
} // namespace

TFrameBox::TFrameBox(QWidget* Parent) : QComboBox(Parent) {
    setItemDelegate(new TFrameItemDelegate(this));
}

// The style's edit field area of the box, without frame and arrow. paintEvent draws into this same
// rectangle, so the two cannot drift apart.
QRect TFrameBox::ItemRect() const {
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
}

void TFrameBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // With text and icon taken out, the style draws just the frame and the arrow; PaintFrameItem
    // then fills the field, so the style's own label does not appear a second time.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    PaintFrameItem(p, ItemRect(), currentIndex(), currentText(), isEnabled(), palette(), false);
}

// ---- face list ---------------------------------------------------------------------------------

int TFaceItemDelegate::ContentLeft(const QStyleOptionViewItem& Option, const QWidget* Widget) {
    // Without a check box the square starts at the row's left edge. Otherwise it starts 4 past the
    // last pixel column of the check box: a box covering columns 3 to 15 puts the square at 19.
    // With no widget to ask for a style, the empty rectangle's right side is -1 and the result is
    // 3.
    if (!(Option.features & QStyleOptionViewItem::HasCheckIndicator)) {
        return Option.rect.left();
    }
    const QStyle* style = Widget ? Widget->style() : nullptr;
    const QRect check =
        style ? style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &Option, Widget)
              : QRect();
    return check.right() + 4;
}

QSize TFaceItemDelegate::sizeHint(const QStyleOptionViewItem& Option,
                                  const QModelIndex& Index) const {
    const QSize s = QStyledItemDelegate::sizeHint(Option, Index);
    return {s.width(), std::max(s.height(), Option.fontMetrics.height() + 2)};
}

void TFaceItemDelegate::paint(QPainter* P, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const {
    // The option is const and still lacks the model's data, so a copy is filled by initStyleOption
    // and then stripped of what the style must not draw.
    QStyleOptionViewItem opt(Option);
    initStyleOption(&opt, Index);
    // background, selection and check box as the style draws them; the rest is the record's
    opt.text.clear();
    opt.icon = QIcon();
    opt.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, P, widget);
    }
    const size_t row = static_cast<size_t>(Index.row());
    // The list can briefly have more rows than the records it refers to, and an entry may hold no
    // object or one of another type; each of these ends with a null face and a row showing only
    // what the style drew.
    const auto* face =
        row < FFaces.size() ? dynamic_cast<const TFaceProp*>(FFaces[row].Object) : nullptr;
    if (!face) {
        return;
    }
    const int left = ContentLeft(opt, widget);
    const QRect r = opt.rect;
    P->save();
    P->fillRect(QRect(left, r.top(), 13, r.height()), ToQColor(face->Color()));
    P->setPen(Qt::black);
    // The frame is given as 12 wide because the pen adds one pixel: it then covers exactly the 13
    // columns filled above.
    P->drawRect(QRect(left, r.top(), 12, r.height() - 1));
    P->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                   : QPalette::Text));
    P->drawText(QRect(left + 15, r.top(), r.right() - left - 15, r.height()),
                Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(face->DisplayName()));
    P->restore();
}

// ---- tab rows ----------------------------------------------------------------------------------

TTabRows::TTabRows(QTabWidget& Pages, QWidget* Parent) : QWidget(Parent), FPages(Pages) {
    // One button is made for each page present now, and button i stands for page i from then on.
    // All pages must therefore be added, and their widgets named, before the rows are made: the
    // page "tabCNC" gets the button "tabCNCButton".
    setObjectName("TabRows");
    FPages.tabBar()->hide();
    for (int i = 0; i < FPages.count(); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(FPages.widget(i)->objectName() + "Button");
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        connect(b, &QToolButton::clicked, this, [this, i] {
            FPages.setCurrentIndex(i);
            // A click toggles the checkable button itself. On the page already shown,
            // setCurrentIndex reports no change, so without this Sync the button of the current
            // page would stay unchecked.
            Sync();
        });
        FButtons.push_back(b);
    }
    connect(&FPages, &QTabWidget::currentChanged, this, [this] { Sync(); });
    Sync();
}

// Copies everything shown on the buttons from the tabs, which remain the one source, and then
// places the buttons again, since a new text or a hidden page changes the rows.
void TTabRows::Sync() {
    for (int i = 0; i < static_cast<int>(FButtons.size()); ++i) {
        QToolButton* b = FButtons[static_cast<size_t>(i)];
        b->setText(FPages.tabText(i));
        b->setIcon(FPages.tabIcon(i));
        b->setToolTip(FPages.tabToolTip(i));
        b->setChecked(i == FPages.currentIndex());
        const QColor c = FPages.tabBar()->tabTextColor(i);
        // A tab without a colour of its own returns an invalid colour; the empty style sheet then
        // takes back an earlier one. Red becomes "color: #ff0000".
        b->setStyleSheet(c.isValid() ? QString("color: %1").arg(c.name()) : QString());
        b->setVisible(FPages.isTabVisible(i));
        b->adjustSize();
    }
    const int h = Place(width(), true);
    if (h != height()) {
        setFixedHeight(h);
    }
}

// Fills rows from the left and breaks where the next button would pass Width. With Width 200 and
// three buttons of 80 x 24, the third would end at 164 + 80 = 244, so it opens a row at y = 26 and
// the height is 50. With Move false it only measures, which the size hints need.
int TTabRows::Place(int Width, bool Move) const {
    constexpr int Gap = 2;
    int x = 0, y = 0, rowHeight = 0;
    for (int i = 0; i < static_cast<int>(FButtons.size()); ++i) {
        QToolButton* b = FButtons[static_cast<size_t>(i)];
        // The tab is asked, not the button: a button reports itself invisible as long as its
        // window is not shown, and the rows would then measure as empty.
        if (!FPages.isTabVisible(i)) {
            continue;
        }
        const QSize s = b->sizeHint();
        // The test for x > 0 leaves a button wider than Width alone in its row instead of putting
        // an empty row above it; the placing below then cuts it to Width.
        if (x > 0 && x + s.width() > Width) {
            x = 0;
            y += rowHeight + Gap;
            rowHeight = 0;
        }
        if (Move) {
            b->setGeometry(x, y, std::min(s.width(), std::max(Width, 1)), s.height());
        }
        x += s.width() + Gap;
        rowHeight = std::max(rowHeight, s.height());
    }
    return y + rowHeight;
}

QSize TTabRows::sizeHint() const {
    // Before the first layout the width may be 0, which would put every button in a row of its
    // own; 280 stands in until then.
    return {width() > 0 ? width() : 280, Place(width() > 0 ? width() : 280, false)};
}

QSize TTabRows::minimumSizeHint() const {
    // A minimum width of 0 lets the window become narrower than a row; the buttons then wrap.
    return {0, Place(width(), false)};
}

void TTabRows::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // The fixed height set here causes another resize event. It ends there, because Place depends
    // on the width alone and returns the same height again.
    const int h = Place(Event->size().width(), true);
    if (h != height()) {
        setFixedHeight(h);
    }
}

// ---- key filters -------------------------------------------------------------------------------

QChar FilterKey(TKeyKind Kind, QChar Key) {
    // Capitals change a character but drop none. The cable column takes "x" as "X" and turns "5"
    // into the null character.
    if (Kind == kkUpper) {
        return Key.toUpper();
    }
    if (Kind == kkCable) {
        const QChar k = Key.toUpper();
        return QString("XYZ+-").contains(k) ? k : QChar();
    }
    // A character outside ASCII has no place in a number and becomes 0 at once; the others are
    // left to FilterNumberKey, and what c holds afterwards is the answer.
    char c = Key.unicode() < 0x80 ? static_cast<char>(Key.unicode()) : 0;
    if (c) {
        FilterNumberKey(c, Kind == kkInteger, Kind == kkNumber);
    }
    return QChar(static_cast<ushort>(static_cast<unsigned char>(c)));
}

void TKeyFilter::Attach(QWidget* Edit, TKeyKind Kind) {
    FKinds[Edit] = Kind;
    Edit->installEventFilter(this);
    // The entry goes with its widget. Otherwise a later object at the same address would be
    // filtered by the old kind.
    connect(Edit, &QObject::destroyed, this, [this](QObject* O) { FKinds.erase(O); });
}

namespace {
using DesignValues::TMachineCell;

// A machine grid cell's editor holds what the design's reader takes; a beginning left unfinished
// ("-") is dropped.
class TMachineCellValidator : public QValidator {
public:
    TMachineCellValidator(TMachineCell Cell, QObject* Parent) : QValidator(Parent), FCell(Cell) {}
    // The line edit refuses a key that makes the text Invalid, so a text that can still become a
    // right one has to pass as Intermediate.
    State validate(QString& Input, int&) const override {
        const std::string text = Input.toStdString();
        if (DesignValues::MachineCellFault(FCell, text).empty()) {
            return Acceptable;
        }
        return DesignValues::IsMachineCellStart(FCell, text) ? Intermediate : Invalid;
    }
    void fixup(QString& Input) const override {
        if (!DesignValues::MachineCellFault(FCell, Input.toStdString()).empty()) {
            Input.clear();
        }
    }

private:
    TMachineCell FCell;
};

// The cells of the CNC and measuring-machine grids: the kind of each editable cell, none for
// the headers.
using TCellKind = std::function<std::optional<TMachineCell>(const QModelIndex&)>;

// Gives each cell's editor the validator for its kind, found by the function handed in, and clears
// an unfinished text before it reaches the model. Cells without a kind get the plain editor.
class TMachineGridDelegate : public QStyledItemDelegate {
public:
    TMachineGridDelegate(TKeyFilter& Keys, TCellKind Kind, QObject* Parent)
        : QStyledItemDelegate(Parent), FKeys(Keys), FKind(std::move(Kind)) {}
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        const std::optional<TMachineCell> cell = FKind(Index);
        if (line && cell) {
            // The line owns its validator, so both go when the editor closes.
            line->setValidator(new TMachineCellValidator(*cell, line));
            if (*cell == TMachineCell::Cable) {
                // The key filter sees a key before the line does, so a small letter is already a
                // capital when the validator checks the text.
                FKeys.Attach(line, kkCable);
            }
        }
        return editor;
    }
    // Leaving the cell takes its text without the check of Return.
    void setModelData(QWidget* Editor, QAbstractItemModel* Model,
                      const QModelIndex& Index) const override {
        auto* line = qobject_cast<QLineEdit*>(Editor);
        if (line && line->validator() && !line->hasAcceptableInput()) {
            QString text = line->text();
            line->validator()->fixup(text);
            line->setText(text);
        }
        QStyledItemDelegate::setModelData(Editor, Model, Index);
    }

private:
    TKeyFilter& FKeys;
    TCellKind FKind;
};
} // namespace

void TKeyFilter::AttachCncGrid(QTableWidget* Grid) {
    Grid->setItemDelegate(new TMachineGridDelegate(
        *this,
        [](const QModelIndex& I) -> std::optional<TMachineCell> {
            // Row 0 and column 0 hold the grid's captions. Of the rest, column 1 is the size, 2 to
            // 4 are positions and 5 is the cable.
            if (I.row() < 1 || I.column() < 1) {
                return std::nullopt;
            }
            return I.column() == 1   ? TMachineCell::Size
                   : I.column() == 5 ? TMachineCell::Cable
                                     : TMachineCell::Position;
        },
        Grid));
}

void TKeyFilter::AttachDeaGrid(QTableWidget* Grid) {
    Grid->setItemDelegate(new TMachineGridDelegate(
        *this,
        [](const QModelIndex& I) -> std::optional<TMachineCell> {
            // The measuring machine has a single row of values below its captions, all of them
            // counts.
            if (I.row() != 1 || I.column() < 1) {
                return std::nullopt;
            }
            return TMachineCell::Count;
        },
        Grid));
}

bool TKeyFilter::eventFilter(QObject* Watched, QEvent* Event) {
    const auto it = FKinds.find(Watched);
    if (Event->type() != QEvent::KeyPress || it == FKinds.end()) {
        return QObject::eventFilter(Watched, Event);
    }
    auto* key = static_cast<QKeyEvent*>(Event);
    const QString text = key->text();
    // Editing keys (backspace, Ctrl+A/C/V/X, cursor keys) type nothing and pass.
    if (text.size() != 1 || text[0].unicode() < 0x20 || text[0].unicode() == 0x7f ||
        key->modifiers().testFlag(Qt::ControlModifier)) {
        // False hands the event on to the edit unchanged.
        return false;
    }
    const QChar out = FilterKey(it->second, text[0]);
    if (out == text[0]) {
        return false;
    }
    if (!out.isNull()) {
        // The replacement passes through this same filter again. It gets through because filtering
        // it once more gives the same character: "x" is replaced by "X", and "X" stays "X".
        QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), QString(out));
        QCoreApplication::sendEvent(Watched, &typed);
    }
    // The original key ends here, whether it was replaced or dropped.
    return true;
}

} // namespace ToolboxGui
