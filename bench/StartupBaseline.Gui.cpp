// The baseline of the start-up benchmark: the least a Qt program does to open a main window
// with a 3D view on the display: a QMainWindow with a QOpenGLWidget, shown, one frame drawn,
// then "Main window ready" on standard output and the end.
#include <iostream>

#include <QApplication>
#include <QMainWindow>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTimer>

namespace {
class TView : public QOpenGLWidget, protected QOpenGLFunctions {
protected:
    void initializeGL() override { initializeOpenGLFunctions(); }
    void paintGL() override {
        glClearColor(0.9f, 0.9f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!FReported) {
            FReported = true;
            QTimer::singleShot(0, [] {
                std::cout << "Main window ready" << std::endl;
                QCoreApplication::quit();
            });
        }
    }

private:
    bool FReported = false;
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new TView);
    window.resize(1024, 768);
    window.show();
    return QApplication::exec();
}
