#include "general_box.h"

#include "module_selector.h"

#include <QGridLayout>
#include <QVBoxLayout>

TGeneralBox::TGeneralBox(TFmain& fmain, QWidget* parent)
    : QGroupBox(QStringLiteral("Функции общего назначения"), parent), fmain_(fmain) {
    setObjectName(QStringLiteral("generalBox"));
    auto* addressBox = new QGroupBox(QStringLiteral("Выбор адреса"), this);
    addressBox->setObjectName(QStringLiteral("generalAddressBox"));
    ModuleSelector::Options options;
    options.checksumCaption = QStringLiteral("С включенной контрольной суммой");
    moduleSelector_ = new ModuleSelector(QStringLiteral("generalModule"), options, addressBox);
    auto* addressColumn = new QVBoxLayout(addressBox);
    addressColumn->addWidget(moduleSelector_);

    auto* grid = new QGridLayout(this);
    grid->addWidget(addressBox, 0, 0);
    grid->setRowStretch(1, 1);
    (void)fmain_;
}
