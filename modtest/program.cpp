#include "program.h"

TProgram::TProgram()
    : FAbout(Fmain.LibraryVersion.toInt(), Fmain.ProgramVersion, Fmain.FactoryMode) {
    Fmain.FStat = &FStat;
    Fmain.FAbout = &FAbout;
}
