// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/result_messages.h"

#include <modproto.h>

#include <utility>

namespace {

// Texts exactly as the program shows them, trailing and doubled blanks included.
const std::pair<int, const char16_t*> kMessages[] = {
    {MODPROTO_RESTART_NEEDED,
     u"Необходимо перезагрузить модуль , чтобы изменения вступили в силу!"},
    {MODPROTO_NOT_SUPPORTED, u"Команда не выполнена или не поддерживается устройством!"},
    {MODPROTO_BAD_PORT_NUMBER, u"Неверно указан номер порта"},
    {MODPROTO_BAD_BAUD, u"Неверно указана скорость порта"},
    {MODPROTO_BAD_DATA_BITS, u"Неверно задан формат данных"},
    {MODPROTO_BAD_PARITY, u"Неверно задан формат четности"},
    {MODPROTO_BAD_STOP_BITS, u"Неверно задан формат стоп-бит"},
    {MODPROTO_OPEN_FAILED, u"Ошибка при открытии порта"},
    {MODPROTO_NOTHING_TO_CLOSE, u"Ошибка при закрытии порта"},
    {MODPROTO_PORT_NOT_OPEN, u"Порт не открыт "},
    {MODPROTO_SHORT_WRITE, u"Ошибка при записи в порт"},
    {MODPROTO_NO_REPLY, u"Ошибка при чтении порта"},
    {MODPROTO_ECHO_FAILED, u"Ошибка эхотеста"},
    {MODPROTO_BAD_CHECKSUM, u"Ошибка контрольной суммы"},
    {MODPROTO_BAD_ARGUMENT, u"Ошибка в параметрах команды"},
    {MODPROTO_MODULE_ERROR, u"Модуль вернул ошибку"},
    {MODPROTO_MODBUS_EXCEPTION + 1,
     u"Код 01  - ILLEGAL FUNCTION. (Полученный код функции не поддерживается.)"},
    {MODPROTO_MODBUS_EXCEPTION + 2,
     u"Код 02  - ILLEGAL DATA ADDRESS. (Адрес, указанный в поле данных, является "
     u"недопустимым для данного SLAVE устройства.)"},
    {MODPROTO_MODBUS_EXCEPTION + 3,
     u"Код 03  - ILLEGAL DATA VALUE. (Значения в поле данных недопустимы для данного SLAVE "
     u"устройства.)"},
    {MODPROTO_MODBUS_EXCEPTION + 4,
     u"Код 04  - FAILURE IN ASSOCIATED DEVICE. (SLAVE устройство не может ответить на "
     u"запрос или произошла авария.)"},
    {MODPROTO_MODBUS_EXCEPTION + 5,
     u"Код 05  - ACKNOWLEDGE. (SLAVE принял пакет и начал выполнять долговременную "
     u"операцию программирования.)"},
    {MODPROTO_MODBUS_EXCEPTION + 6,
     u"Код 06  - BUSY, REJECTED MESSAGE. (Пакет был принят без ошибок, но SLAVE в данный "
     u"момент выполняет долговременную операцию программирования.)"},
    {MODPROTO_MODBUS_EXCEPTION + 7,
     u"Код 07  - NAK-NEGATIVE ACKNOWLEDGMENT. (Функция программирования не может быть "
     u"выполнена.)"},
    {kProtocolSwitchFailed, u"Ошибка смены протокола"},
};

} // namespace

std::optional<QString> resultMessage(int code) {
    for (const auto& [known, text] : kMessages)
        if (known == code) return QString::fromUtf16(text);
    return std::nullopt;
}

QString unknownResultMessage() {
    return QStringLiteral("Неопознанная ошибка!");
}

QString portLostMessage(const QString& portName) {
    return QStringLiteral("Порт %1 потерян: устройство отключено или недоступно. Порт закрыт.")
        .arg(portName);
}
