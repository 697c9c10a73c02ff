#include "program.h"

TProgram::TProgram()
    : FAbout(Fmain.libraryVersion().toInt(), Fmain.programVersion(), Fmain.factoryMode() ? 1 : 0) {
    Fmain.setOtherWindows(&FStat, &FAbout);
}
