// SPDX-License-Identifier: GPL-3.0-or-later
#include "identity_box.h"

#include "codec.h"
#include "controls/form_controls.h"
#include "controls/module_selector.h"
#include "panel_text.h"
#include "panels/module_call.h"
#include "retranslation.h"
#include "ui_identity_box.h"

#include <QTimer>
#include <cstring>

namespace {
// SetModuleName sends exactly this many bytes; SetModuleSerial takes this many.
constexpr int kNameSize = MODPROTO_NAME_SIZE;
constexpr int kSerialSize = 8;
// The panel needs this long after a name write before it takes the serial number.
constexpr int kSerialWriteDelayMs = 1000;

using TextRead = void (*)(modproto_handle, uint8_t, char*, uint8_t, int32_t*);
} // namespace

HmiIdentityBox::HmiIdentityBox(const ModuleCall& link, ModuleSelector* selector, QWidget* parent)
    : QGroupBox(parent), ui_(std::make_unique<Ui::IdentityBox>()), link_(link) {
    setObjectName(QStringLiteral("hmiIdentityBox"));
    ui_->setupUi(this);
    retranslate(this, [this] {
        ui_->retranslateUi(this);
        if (factoryMode_)
            ui_->hmiSerialEdit->setToolTip(
                tr("Смена серийника работает только при зажатой кнопке ИНИТ!"));
    });
    ui_->selectorSlot->addWidget(selector);
    connect(ui_->hmiReadIdentityButton, &QPushButton::clicked, this, &HmiIdentityBox::readIdentity);
    connect(ui_->hmiWriteIdentityButton, &QPushButton::clicked, this,
            &HmiIdentityBox::writeIdentity);
}

HmiIdentityBox::~HmiIdentityBox() = default;

void HmiIdentityBox::readIdentity() {
    const std::pair<QLineEdit*, TextRead> reads[] = {
        {ui_->hmiNameEdit, ReadModuleName},
        {ui_->hmiFirmwareEdit, ReadModuleFirmVer},
        {ui_->hmiSerialEdit, ReadModuleSerialNum},
    };
    for (const auto& [edit, read] : reads) {
        edit->clear();
        char text[MODPROTO_TEXT_MAX] = {};
        link_.settle(link_.send(read, text), ui_->hmiIdentityMark);
        edit->setText(Cp1251::decodeBuffer(text, sizeof text));
    }
}

void HmiIdentityBox::writeIdentity() {
    const QString name = ui_->hmiNameEdit->text();
    ui_->hmiIdentityMark->hide();
    if (name.size() > kNameSize) return; // too long for the panel: ignored
    const std::optional<QByteArray> bytes = panelBytes(name);
    if (!bytes) return;
    char buffer[kNameSize] = {};
    std::memcpy(buffer, bytes->constData(), static_cast<std::size_t>(bytes->size()));
    link_.settle(link_.send(SetModuleName, buffer), ui_->hmiIdentityMark);
    if (!factoryMode_) return;
    // The window works during the delay; the button waits so a second click
    // cannot start a second write in between.
    ui_->hmiWriteIdentityButton->setEnabled(false);
    QTimer::singleShot(kSerialWriteDelayMs, Qt::PreciseTimer, this,
                       &HmiIdentityBox::writeSerialNumber);
}

// The serial number as the edit holds it once the delay is over.
void HmiIdentityBox::writeSerialNumber() {
    ui_->hmiWriteIdentityButton->setEnabled(true);
    const QString serial = ui_->hmiSerialEdit->text();
    ui_->hmiIdentityMark->hide();
    if (serial.size() > kSerialSize) return; // too long: ignored
    const std::optional<QByteArray> bytes = panelBytes(serial);
    if (!bytes) return;
    char buffer[kSerialSize] = {};
    std::memcpy(buffer, bytes->constData(), static_cast<std::size_t>(bytes->size()));
    link_.settle(link_.send(SetModuleSerial, buffer), ui_->hmiIdentityMark);
}

void HmiIdentityBox::enterFactoryMode() {
    factoryMode_ = true;
    ui_->hmiSerialEdit->setReadOnly(false);
    ui_->hmiSerialEdit->setToolTip(tr("Смена серийника работает только при зажатой кнопке ИНИТ!"));
}
