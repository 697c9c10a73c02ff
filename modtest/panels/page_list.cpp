// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_list.h"

#include "adc_page.h"
#include "dac_page.h"
#include "dio_page.h"
#include "hmi_page.h"
#include "kbd_page.h"
#include "main_page.h"

// A new page is one line here; its tab, settings keys, hooks and module
// search come with it.
QList<TPage*> CreatePages(const PageContext& context) {
    return {
        new TMainPage(context), new THmiPage(context), new TAdcPage(context),
        new TDioPage(context),  new TDacPage(context), new TKbdPage(context),
    };
}
