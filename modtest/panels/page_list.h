// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pages, in the order of their tabs.
#pragma once

#include <QList>

class Page;
struct PageContext;

QList<Page*> createPages(const PageContext& context);
