#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;  // the main window arrives with the program's shell
    window.show();
    return app.exec();
}
