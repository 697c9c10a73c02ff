#include "page.h"

TPage::TPage(TFmain& fmain, const QString& name, const QString& caption)
    : Fmain(fmain), caption_(caption) {
    setObjectName(name);
}
