// The window "Pflichtenheft " over the sheet's core.
#include "Pflichtenheft.Gui.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "GestalterUtils.h"
#include "SysExecute.h"
#include "SysKernel.h"
#include "SysPrint.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysGuiApp.Gui.h"

namespace {
// Shows a TPflicht model in a tabbed dialog and moves the entries across with two bulk copies,
// ToModel and FromModel. The constructor builds the pages from the sheet's tables and then fills
// the controls. Handlers that change the model follow one pattern: ToModel, one call on the model,
// FromModel, so that text typed before the click is kept. FEdits, FChecks and FRadios use the
// index order of the sheet's tables, and both copies need each slot filled by BuildPages. Printing
// also starts with ToModel and then lays the model's pages into a PDF.
QString T(const char* S) {
    return QStr(TranslateText(S));
}
// "^" separates the stored fields, so no edit may take it.
QValidator* NoCaretValidator(QObject* Parent) {
    // The first caret negates the class and the second is the excluded character, so "ab" and an
    // empty text pass while "a^b" does not. The validator filters what the user enters; setText
    // goes past it.
    return new QRegularExpressionValidator(QRegularExpression("[^^]*"), Parent);
}

// The grid's cells: no "^" and at most the sheet's cell limit.
class TGenCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The limits sit in the editor that is open during input. Text that FromModel puts into an
    // item does not pass through here.
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* edit = new QLineEdit(Parent);
        edit->setValidator(NoCaretValidator(edit));
        edit->setMaxLength(TPflicht::GridCellLimit);
        return edit;
    }
};

// Two digits each, so 7 March 2025 gives "07.03.25". Print uses it when no Today hook is set.
std::string TodayText() {
    return QDate::currentDate().toString("dd.MM.yy").toStdString();
}
} // namespace

TPflichtForm::TPflichtForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName("PflichtForm");
    setWindowTitle(T("Pflichtenheft "));
    auto* layout = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    layout->addWidget(FPages, 1);
    BuildPages();
    FDruck = new QPushButton(T("Drucken"), this);
    FDruck->setObjectName("bDruck");
    connect(FDruck, &QPushButton::clicked, this, [this] { BDruckClick(); });
    layout->addWidget(FDruck);
    // Must follow BuildPages, because the copy dereferences the controls without checking them.
    FromModel();
}

TPflichtForm::~TPflichtForm() = default;

// Page indexes PflichtPages(), and the calls must come in ascending order for tab positions to
// match that table. The returned layout already belongs to the page.
QVBoxLayout* TPflichtForm::AddPage(int Page) {
    auto* page = new QWidget(FPages);
    page->setObjectName(PflichtPages()[Page].Name);
    FPages->addTab(page, T(PflichtPages()[Page].Caption));
    return new QVBoxLayout(page);
}

void TPflichtForm::AddEdit(QFormLayout* Form, const char* Name) {
    for (size_t i = 0; i < PflichtEdits().size(); ++i) {
        // Wrapping one side in std::string compares the characters; two plain char pointers would
        // compare addresses. The edit goes into the slot of its table index, whatever the order of
        // the calls, and a name that is not in the table adds nothing.
        if (std::string(PflichtEdits()[i].Name) == Name) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(Name);
            edit->setValidator(NoCaretValidator(edit));
            Form->addRow(T(PflichtEdits()[i].Label), edit);
            FEdits[i] = edit;
        }
    }
}

void TPflichtForm::AddChecks(QVBoxLayout* Page, int List) {
    const TPflichtCheckList& list = PflichtCheckLists()[List];
    auto* w = new QListWidget(this);
    w->setObjectName(list.Name);
    for (const char* item : list.Items) {
        // Passing the list to the constructor appends the item, so row i matches item i of the
        // table and Checks[List][i] in the model.
        auto* it = new QListWidgetItem(T(item), w);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // An item without a check state shows no box, so the state is set even for the unchecked
        // start.
        it->setCheckState(Qt::Unchecked);
    }
    Page->addWidget(w);
    FChecks[List] = w;
}

void TPflichtForm::AddRadio(QVBoxLayout* Page, int Group) {
    auto* group = new QButtonGroup(this);
    auto* row = new QHBoxLayout();
    const auto& buttons = PflichtRadioGroups()[Group].Buttons;
    for (size_t b = 0; b < buttons.size(); ++b) {
        auto* rb = new QRadioButton(T(buttons[b].Caption), this);
        rb->setObjectName(buttons[b].Name);
        // The id is the button's position, which lets ToModel store checkedId() as the choice and
        // FromModel find the button again by that number.
        group->addButton(rb, static_cast<int>(b));
        row->addWidget(rb);
    }
    Page->addLayout(row);
    FRadios[Group] = group;
}

QComboBox* TPflichtForm::AddCombo(QVBoxLayout* Page, const char* Name,
                                  const std::vector<const char*>& Items) {
    auto* cb = new QComboBox(this);
    cb->setObjectName(Name);
    for (const char* item : Items) {
        // These texts are added untranslated, unlike the captions and check items.
        cb->addItem(QStr(item));
    }
    Page->addWidget(cb);
    return cb;
}

// The rows are created empty up front because the model copies address them by index and never add
// one. Zero rows give a list that the caller fills.
QListWidget* TPflichtForm::AddList(QVBoxLayout* Page, const char* Name, int Rows) {
    auto* lb = new QListWidget(this);
    lb->setObjectName(Name);
    for (int i = 0; i < Rows; ++i) {
        lb->addItem(QString());
    }
    Page->addWidget(lb);
    return lb;
}

QCalendarWidget* TPflichtForm::AddCalendar(QVBoxLayout* Page, const char* Name) {
    auto* cal = new QCalendarWidget(this);
    cal->setObjectName(Name);
    Page->addWidget(cal);
    return cal;
}

void TPflichtForm::BuildPages() {
    // The Add helpers store by index, so the three vectors need their full size before the first
    // page is built.
    FEdits.assign(PflichtEdits().size(), nullptr);
    FChecks.assign(PflichtCheckLists().size(), nullptr);
    FRadios.assign(PflichtRadioGroups().size(), nullptr);
    // Each call appends a new form block to the page, which lets page two have edits both above
    // and below its second radio row.
    auto form = [](QVBoxLayout* Page) {
        auto* f = new QFormLayout();
        Page->addLayout(f);
        return f;
    };

    QVBoxLayout* p1 = AddPage(0);
    QFormLayout* f1 = form(p1);
    for (const char* e : {"ea", "ek", "eb"}) {
        AddEdit(f1, e);
    }
    FGrid = new QTableWidget(TPflicht::GridRows, TPflicht::GridCols, this);
    FGrid->setObjectName("sgGen");
    FGrid->horizontalHeader()->hide();
    FGrid->verticalHeader()->hide();
    FGrid->setItemDelegate(new TGenCellDelegate(FGrid));
    p1->addWidget(FGrid);

    QVBoxLayout* p2 = AddPage(1);
    AddRadio(p2, TPflicht::rgBauart);
    QFormLayout* f2 = form(p2);
    for (const char* e : {"e1", "e2", "e3"}) {
        AddEdit(f2, e);
    }
    AddRadio(p2, TPflicht::rgBauteil);
    AddEdit(form(p2), "e4");
    AddChecks(p2, TPflicht::clClb4);

    QVBoxLayout* p3 = AddPage(2);
    AddChecks(p3, TPflicht::clClb2);
    // The row count comes from the model's own list, which keeps the index loops of ToModel and
    // FromModel within it.
    FLb1 = AddList(p3, "lb1", static_cast<int>(FModel.Lb1.size()));
    FCal1 = AddCalendar(p3, "cal1");
    AddRadio(p3, TPflicht::rgDaten);
    FCb1 = AddCombo(p3, "cb1", PflichtCombo1Items());
    AddChecks(p3, TPflicht::clClbb1);

    QVBoxLayout* p4 = AddPage(3);
    AddRadio(p4, TPflicht::rgDoku);
    for (int list : {TPflicht::clClbd1, TPflicht::clClbd2, TPflicht::clClbd3}) {
        AddChecks(p4, list);
    }
    AddRadio(p4, TPflicht::rgDokuDaten);
    FCb2 = AddCombo(p4, "cb2", PflichtCombo2Items());
    // The signal clicked comes from the user's click and not from setChecked, so the FromModel at
    // the end does not start this handler again. The button exists only after the AddRadio call
    // for rgDoku above.
    connect(FRadios[TPflicht::rgDoku]->button(0), &QRadioButton::clicked, this, [this] {
        ToModel();
        FModel.Rbdo1Click();
        FromModel();
    });

    QVBoxLayout* p5 = AddPage(4);
    QFormLayout* f5 = form(p5);
    AddEdit(f5, "et1");
    AddEdit(f5, "et2");
    AddChecks(p5, TPflicht::clClbp1);
    for (int g : {TPflicht::rgFunktion, TPflicht::rgMass, TPflicht::rgEnd}) {
        AddRadio(p5, g);
    }

    QVBoxLayout* p6 = AddPage(5);
    FMemo1 = new QPlainTextEdit(this);
    FMemo1->setObjectName("Memo1");
    p6->addWidget(FMemo1);

    QVBoxLayout* p7 = AddPage(6);
    // This list holds fixed, translated entries and takes no part in ToModel or FromModel; only
    // its current row is used, as an index for the second calendar.
    FLb3 = AddList(p7, "lb3", 0);
    for (const char* item : PflichtTerminItems()) {
        FLb3->addItem(T(item));
    }
    FLb4 = AddList(p7, "lb4", static_cast<int>(FModel.Lb4.size()));
    FCal2 = AddCalendar(p7, "cal2");
    // Comes last because it connects the calendars and lists made on pages three and seven.
    BuildDates();
}

// Wires the two calendars and two lists to the model. A calendar also activates on Enter, and
// currentRow() is -1 when no row is chosen; that value goes to the model as it is.
void TPflichtForm::BuildDates() {
    auto date = [](QCalendarWidget* Cal) {
        return Cal->selectedDate().toString("dd.MM.yy").toStdString();
    };
    // The calendars report a double click as an activation.
    connect(FCal1, &QCalendarWidget::activated, this, [this, date] {
        ToModel();
        FModel.Cal1DblClick(FLb1->currentRow(), date(FCal1));
        FromModel();
    });
    connect(FCal2, &QCalendarWidget::activated, this, [this, date] {
        ToModel();
        // The row is taken from FLb3, the list of fixed entries, whereas the double click on FLb4
        // passes that list's own row.
        FModel.Cal2DblClick(FLb3->currentRow(), date(FCal2));
        FromModel();
    });
    connect(FLb1, &QListWidget::itemDoubleClicked, this, [this] {
        ToModel();
        FModel.Lb1DblClick(FLb1->currentRow());
        FromModel();
    });
    connect(FLb4, &QListWidget::itemDoubleClicked, this, [this] {
        ToModel();
        FModel.Lb4DblClick(FLb4->currentRow());
        FromModel();
    });
}

void TPflichtForm::ToModel() {
    for (size_t i = 0; i < FEdits.size(); ++i) {
        FModel.Edits[i] = FEdits[i]->text().toStdString();
    }
    for (int r = 0; r < TPflicht::GridRows; ++r) {
        for (int c = 0; c < TPflicht::GridCols; ++c) {
            QTableWidgetItem* it = FGrid->item(r, c);
            // A table cell without an item returns null and counts as empty text.
            FModel.Grid[r][c] = it ? it->text().toStdString() : std::string();
        }
    }
    for (size_t l = 0; l < FChecks.size(); ++l) {
        for (int i = 0; i < FChecks[l]->count(); ++i) {
            FModel.Checks[l][i] = FChecks[l]->item(i)->checkState() == Qt::Checked;
        }
    }
    for (size_t g = 0; g < FRadios.size(); ++g) {
        // With no button chosen checkedId() is -1, and the model receives that.
        FModel.Radio[g] = FRadios[g]->checkedId();
    }
    FModel.Cb1 = FCb1->currentIndex();
    FModel.Cb2 = FCb2->currentIndex();
    for (int i = 0; i < FLb1->count(); ++i) {
        FModel.Lb1[i] = FLb1->item(i)->text().toStdString();
    }
    for (int i = 0; i < FLb4->count(); ++i) {
        FModel.Lb4[i] = FLb4->item(i)->text().toStdString();
    }
    FModel.Memo1.clear();
    const QString memo = FMemo1->toPlainText();
    // Splitting an empty text would still give one empty line, so an empty memo is kept as no
    // lines. Inside a text empty lines count: "a", a blank line and "b" become three entries.
    if (!memo.isEmpty()) {
        for (const QString& line : memo.split('\n')) {
            FModel.Memo1.push_back(line.toStdString());
        }
    }
}

void TPflichtForm::FromModel() {
    for (size_t i = 0; i < FEdits.size(); ++i) {
        FEdits[i]->setText(QStr(FModel.Edits[i]));
    }
    for (int r = 0; r < TPflicht::GridRows; ++r) {
        for (int c = 0; c < TPflicht::GridCols; ++c) {
            // setItem takes ownership and deletes the item that was in the cell, so no item
            // pointer may be kept across a call of FromModel.
            auto* it = new QTableWidgetItem(QStr(FModel.Grid[r][c]));
            // Row 0 and column 0 are locked against editing, yet ToModel reads them back like the
            // other cells.
            if (r == 0 || c == 0) {
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            }
            FGrid->setItem(r, c, it);
        }
    }
    for (size_t l = 0; l < FChecks.size(); ++l) {
        for (int i = 0; i < FChecks[l]->count(); ++i) {
            FChecks[l]->item(i)->setCheckState(FModel.Checks[l][i] ? Qt::Checked : Qt::Unchecked);
        }
    }
    for (size_t g = 0; g < FRadios.size(); ++g) {
        // An id that no button has, such as -1, gives null, and the group then keeps its state.
        QAbstractButton* b = FRadios[g]->button(FModel.Radio[g]);
        if (b) {
            b->setChecked(true);
        }
    }
    FCb1->setCurrentIndex(FModel.Cb1);
    FCb2->setCurrentIndex(FModel.Cb2);
    for (int i = 0; i < FLb1->count(); ++i) {
        FLb1->item(i)->setText(QStr(FModel.Lb1[i]));
    }
    for (int i = 0; i < FLb4->count(); ++i) {
        FLb4->item(i)->setText(QStr(FModel.Lb4[i]));
    }
    QStringList lines;
    for (const std::string& s : FModel.Memo1) {
        lines << QStr(s);
    }
    // The reverse of the split in ToModel, except that a list of one empty line becomes an empty
    // memo and comes back as no lines.
    FMemo1->setPlainText(lines.join('\n'));
}

void TPflichtForm::WritePflichtForm(TSysIniFile& OutF) {
    // The model may lag behind the controls, so they are copied first and the file gets what is on
    // the screen.
    ToModel();
    FModel.WritePflichtForm(OutF);
}

void TPflichtForm::ReadPflichtForm(TSysIniFile& IniFile) {
    // No ToModel here: the controls are simply overwritten from the model once the file is read.
    FModel.ReadPflichtForm(IniFile);
    FromModel();
}

void TPflichtForm::Init() {
    // Copied first so that whatever the model's Init leaves alone keeps what the user entered.
    ToModel();
    FModel.Init();
    FromModel();
}

void TPflichtForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // Runs at each show event, so it also acts on values that were read in before the window
    // appeared.
    Init();
    FCal1->setSelectedDate(QDate::currentDate());
    FCal2->setSelectedDate(QDate::currentDate());
}

std::string TPflichtForm::Print(const std::string& Folder, const std::string& Name) {
    ToModel();
    // A hook that is set replaces the real project name, and likewise the date below. The page
    // heading gets the bare name: "/a/Haus.x" becomes "Haus".
    const std::string project = ProjectFileName ? ProjectFileName() : GetCurrentProjectFileName();
    const std::string today = Today ? Today() : TodayText();
    const auto pages = FModel.PrintPages(ChangeFileExt(ExtractFileName(project), ""), today);
    // 60 lines on the height of an A4 page, small enough for the widest lines.
    TSysPdfDocument doc(Folder, 600, DMPAPER_A4);
    for (const auto& page : pages) {
        doc.NextPage(DMPAPER_A4, false);
        // The cast keeps the fraction: 60 lines on 297 mm give 4.95 mm each, where a whole-number
        // division would give 4.
        const double lineMM = static_cast<double>(doc.PaperHeightMM()) / TPflicht::LinesPerPage;
        for (size_t row = 0; row < page.size(); ++row) {
            // An empty line is not drawn but keeps its height, since the position comes from the
            // row number.
            if (!page[row].empty()) {
                doc.DrawText(0, row * lineMM, page[row]);
            }
        }
    }
    doc.SetTitle(TranslateText("Pflichtenheft"));
    // The path is returned only if Execute reports success; callers take the empty string as
    // "nothing written".
    return doc.Execute(Name) ? Folder + "/" + Name + ".pdf" : std::string();
}

// Exceptions from printing or opening are shown as a message, so the button is enabled again
// afterwards. An empty file name opens nothing.
void TPflichtForm::BDruckClick() {
    FDruck->setEnabled(false);
    try {
        const std::string file = Print(AppTempFile("", true), "Pflichtenheft");
        if (!file.empty()) {
            if (OnOpen) {
                OnOpen(file);
            } else {
                TSysExecute::ShellApiExec2(file);
            }
        }
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
    FDruck->setEnabled(true);
}
