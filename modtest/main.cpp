#include "application.h"
#include "shell.h"

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    TFmain Fmain;
    // Without a settings file start-up has written a fresh one and asked to end.
    if (Fmain.TerminateRequested()) return 0;
    Fmain.show();
    return app.exec();
}
