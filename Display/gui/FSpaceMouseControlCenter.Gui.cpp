// The 3D mouse's settings page.
#include "FSpaceMouseControlCenter.Gui.h"

#include <QFormLayout>
#include <QSignalBlocker>

namespace {
// Shows the 3D mouse's settings and status and links its driver to Qt's event loop. The driver's
// texts go into read-only fields, the user's changes go to the core, and changed parameters come
// back through ShowParams. WatchSocket follows the driver's descriptor, so that Poll runs when
// data arrives; it is called after each step here that may change the descriptor.
TSpaceMouseControlCenterFrameGui* GPage = nullptr;
} // namespace

TSpaceMouseControlCenterFrameGui::TSpaceMouseControlCenterFrameGui(std::string LibraryName,
                                                                   QWidget* Parent)
    : QWidget(Parent), FCore(std::move(LibraryName)) {
    setObjectName("tsSpaceMouse");
    GPage = this;
    setWindowTitle("SpaceMouse");
    auto* form = new QFormLayout(this);
    FActive = new QCheckBox("aktiv", this);
    form->addRow(FActive);
    auto slider = [&](const char* Label) {
        auto* s = new QSlider(Qt::Horizontal, this);
        // The range is set before valueChanged is connected, so that moving the start value into
        // it does not reach the core.
        s->setRange(TSpaceMouseControlCenterFrame::TrackMin,
                    TSpaceMouseControlCenterFrame::TrackMax);
        form->addRow(Label, s);
        return s;
    };
    FThreshold = slider("Schwellwert");
    FSensitivity = slider("Empfindlichkeit");
    const char* labels[] = {"Status", "Buttons", "Motion", "Errors"};
    for (int i = 0; i < 4; ++i) {
        FFields[i] = new QLineEdit(this);
        FFields[i]->setReadOnly(true);
        form->addRow(labels[i], FFields[i]);
    }
    FCore.Driver().OnShowText = [this](TSpaceMouseDriver::TControl C, const std::string& S) {
        // The control's number is the field index, so the order of the labels above must follow
        // TControl.
        FFields[C]->setText(QString::fromStdString(S));
    };
    FCore.OnParamsChanged = [this] { ShowParams(); };
    connect(FActive, &QCheckBox::clicked, this, [this](bool Checked) {
        FCore.ActiveClick(Checked);
        WatchSocket();
    });
    // Read at every event: a moved track bar acts at once.
    connect(FThreshold, &QSlider::valueChanged, this, [this](int V) { FCore.ThresholdPos = V; });
    connect(FSensitivity, &QSlider::valueChanged, this,
            [this](int V) { FCore.SensitivityPos = V; });
}

TSpaceMouseControlCenterFrameGui* TSpaceMouseControlCenterFrameGui::Instance() {
    return GPage;
}

// The notifier goes before the core whose driver it polls.
TSpaceMouseControlCenterFrameGui::~TSpaceMouseControlCenterFrameGui() {
    GPage = nullptr;
    FNotifier.reset();
    FCore.Driver().OnShowText = nullptr;
}

void TSpaceMouseControlCenterFrameGui::ShowParams() {
    // Blocked, as a position clamped to the slider's range would otherwise be written back to the
    // core.
    const QSignalBlocker a(FActive), t(FThreshold), s(FSensitivity);
    FActive->setChecked(FCore.Active);
    FThreshold->setValue(FCore.ThresholdPos);
    FSensitivity->setValue(FCore.SensitivityPos);
    WatchSocket();
}

void TSpaceMouseControlCenterFrameGui::WatchSocket() {
    const int fd = FCore.Driver().Fd();
    // A negative descriptor means there is nothing to watch.
    if (fd < 0) {
        FNotifier.reset();
        return;
    }
    if (FNotifier && FNotifier->socket() == fd) {
        return;
    }
    FNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { FCore.Driver().Poll(); });
}
