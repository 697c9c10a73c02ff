#include "dac_page.h"

#include "form_controls.h"
#include "module_selector.h"
#include "port_tables.h"
#include "settings_list.h"
#include "strict_int.h"
#include "timeout_entry.h"
#include "updown.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TDacPage::TDacPage(TFmain& fmain)
    : TPage(fmain, QStringLiteral("dacPage"), QStringLiteral("I-702x DAC")) {
    auto* lineBox = new QGroupBox(QStringLiteral("Параметры коммуникации"), this);
    lineBox->setObjectName(QStringLiteral("dacLineBox"));
    portEdit_ = Named<QLineEdit>(QStringLiteral("dacPortEdit"), lineBox);
    portArrows_ = new TUpDown(QStringLiteral("dacPortArrows"), 1, 4, 1, lineBox);
    speedEdit_ = Named<QLineEdit>(QStringLiteral("dacSpeedEdit"), lineBox);
    speedArrows_ = new TUpDown(QStringLiteral("dacSpeedArrows"), 1, 9, 1, lineBox);
    timeoutEdit_ =
        Named<QLineEdit>(QStringLiteral("dacTimeoutEdit"), QStringLiteral("50"), lineBox);
    ModuleSelector::Options options;
    options.initialAddress = 0;
    moduleSelector_ = new ModuleSelector(QStringLiteral("dacModule"), options, lineBox);

    auto* grid = new QGridLayout(lineBox);
    const char16_t* labels[] = {u"Порт:", u"Скорость:", u"Таймаут", u"Адрес:"};
    for (int row = 0; row < 4; ++row)
        grid->addWidget(new QLabel(QString::fromUtf16(labels[row]), lineBox), row, 0);
    grid->addWidget(portEdit_, 0, 1);
    grid->addWidget(portArrows_, 0, 2);
    grid->addWidget(speedEdit_, 1, 1);
    grid->addWidget(speedArrows_, 1, 2);
    grid->addWidget(timeoutEdit_, 2, 1);
    grid->addWidget(moduleSelector_, 3, 1, 1, 2);

    auto* page = new QGridLayout(this);
    page->addWidget(lineBox, 0, 0);
    page->setRowStretch(1, 1);
    page->setColumnStretch(1, 1);

    connect(portArrows_, &TUpDown::Click, this, &TDacPage::portStepped);
    connect(speedArrows_, &TUpDown::Click, this, &TDacPage::speedStepped);
    connect(timeoutEdit_, &QLineEdit::textChanged, this, &TDacPage::timeoutEdited);
}

bool TDacPage::loadSettings(const TSettingsList& settings) {
    const std::optional<int> port = TakeInt(settings.Value(QStringLiteral("PortI702x")));
    if (!port) return false;
    line_.port = PortNumberOf(*port);
    portArrows_->SetPosition(line_.port);
    portEdit_->setText(PortName(line_.port));

    const std::optional<int> speed = TakeInt(settings.Value(QStringLiteral("SpeedI702x")));
    if (!speed) return false;
    const int speedIndex = SpeedIndexOf(*speed);
    line_.baud = BaudTable(speedIndex);
    speedArrows_->SetPosition(speedIndex);
    speedEdit_->setText(QString::number(line_.baud));

    const std::optional<int> timeout = TakeInt(settings.Value(QStringLiteral("PortTimeoutI702x")));
    if (!timeout) return false;
    line_.timeout = *timeout;
    const QSignalBlocker quiet(timeoutEdit_);
    timeoutEdit_->setText(QString::number(*timeout));
    return true;
}

bool TDacPage::saveSettings(TSettingsList& settings) const {
    const std::optional<int> timeout = TakeInt(timeoutEdit_->text());
    if (!timeout) return false;
    settings.SetValue(QStringLiteral("PortI702x"), QString::number(portArrows_->Position()));
    settings.SetValue(QStringLiteral("SpeedI702x"), QString::number(speedArrows_->Position()));
    settings.SetValue(QStringLiteral("PortTimeoutI702x"), QString::number(*timeout));
    return true;
}

void TDacPage::portStepped() {
    line_.port = portArrows_->Position();
    portEdit_->setText(PortName(line_.port));
}

void TDacPage::speedStepped() {
    line_.baud = BaudTable(speedArrows_->Position());
    speedEdit_->setText(QString::number(line_.baud));
}

// Only stored: the page applies it whenever it opens its own line.
void TDacPage::timeoutEdited() {
    TakeTimeoutText(timeoutEdit_, line_.timeout);
}

void TDacPage::readModuleName() {}

void TDacPage::selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) {
    speedArrows_->SetPosition(speedIndex);
    speedStepped();
    moduleSelector_->setAddress(address);
    moduleSelector_->setChecksum(checksum);
}
