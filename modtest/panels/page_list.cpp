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
QList<Page*> createPages(const PageContext& context) {
    return {
        new MainPage(context), new HmiPage(context), new AdcPage(context),
        new DioPage(context),  new DacPage(context), new KbdPage(context),
    };
}
