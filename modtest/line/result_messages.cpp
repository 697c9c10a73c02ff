// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/result_messages.h"

#include <QCoreApplication>
#include <modproto.h>

#include <utility>

namespace {

// Texts exactly as the program shows them, trailing and doubled blanks included.
const std::pair<int, const char*> kMessages[] = {
    {MODPROTO_RESTART_NEEDED,
     QT_TRANSLATE_NOOP("ResultMessages",
                       "Необходимо перезагрузить модуль , чтобы изменения вступили в силу!")},
    {MODPROTO_NOT_SUPPORTED,
     QT_TRANSLATE_NOOP("ResultMessages",
                       "Команда не выполнена или не поддерживается устройством!")},
    {MODPROTO_BAD_PORT_NUMBER, QT_TRANSLATE_NOOP("ResultMessages", "Неверно указан номер порта")},
    {MODPROTO_BAD_BAUD, QT_TRANSLATE_NOOP("ResultMessages", "Неверно указана скорость порта")},
    {MODPROTO_BAD_DATA_BITS, QT_TRANSLATE_NOOP("ResultMessages", "Неверно задан формат данных")},
    {MODPROTO_BAD_PARITY, QT_TRANSLATE_NOOP("ResultMessages", "Неверно задан формат четности")},
    {MODPROTO_BAD_STOP_BITS, QT_TRANSLATE_NOOP("ResultMessages", "Неверно задан формат стоп-бит")},
    {MODPROTO_OPEN_FAILED, QT_TRANSLATE_NOOP("ResultMessages", "Ошибка при открытии порта")},
    {MODPROTO_NOTHING_TO_CLOSE, QT_TRANSLATE_NOOP("ResultMessages", "Ошибка при закрытии порта")},
    {MODPROTO_PORT_NOT_OPEN, QT_TRANSLATE_NOOP("ResultMessages", "Порт не открыт ")},
    {MODPROTO_SHORT_WRITE, QT_TRANSLATE_NOOP("ResultMessages", "Ошибка при записи в порт")},
    {MODPROTO_NO_REPLY, QT_TRANSLATE_NOOP("ResultMessages", "Ошибка при чтении порта")},
    {MODPROTO_ECHO_FAILED, QT_TRANSLATE_NOOP("ResultMessages", "Ошибка эхотеста")},
    {MODPROTO_BAD_CHECKSUM, QT_TRANSLATE_NOOP("ResultMessages", "Ошибка контрольной суммы")},
    {MODPROTO_BAD_ARGUMENT, QT_TRANSLATE_NOOP("ResultMessages", "Ошибка в параметрах команды")},
    {MODPROTO_MODULE_ERROR, QT_TRANSLATE_NOOP("ResultMessages", "Модуль вернул ошибку")},
    {MODPROTO_MODBUS_EXCEPTION + 1,
     QT_TRANSLATE_NOOP("ResultMessages",
                       "Код 01  - ILLEGAL FUNCTION. (Полученный код функции не поддерживается.)")},
    {MODPROTO_MODBUS_EXCEPTION + 2,
     QT_TRANSLATE_NOOP("ResultMessages",
                       "Код 02  - ILLEGAL DATA ADDRESS. (Адрес, указанный в поле данных, является "
                       "недопустимым для данного SLAVE устройства.)")},
    {MODPROTO_MODBUS_EXCEPTION + 3,
     QT_TRANSLATE_NOOP(
         "ResultMessages",
         "Код 03  - ILLEGAL DATA VALUE. (Значения в поле данных недопустимы для данного SLAVE "
         "устройства.)")},
    {MODPROTO_MODBUS_EXCEPTION + 4,
     QT_TRANSLATE_NOOP(
         "ResultMessages",
         "Код 04  - FAILURE IN ASSOCIATED DEVICE. (SLAVE устройство не может ответить на "
         "запрос или произошла авария.)")},
    {MODPROTO_MODBUS_EXCEPTION + 5,
     QT_TRANSLATE_NOOP(
         "ResultMessages",
         "Код 05  - ACKNOWLEDGE. (SLAVE принял пакет и начал выполнять долговременную "
         "операцию программирования.)")},
    {MODPROTO_MODBUS_EXCEPTION + 6,
     QT_TRANSLATE_NOOP(
         "ResultMessages",
         "Код 06  - BUSY, REJECTED MESSAGE. (Пакет был принят без ошибок, но SLAVE в данный "
         "момент выполняет долговременную операцию программирования.)")},
    {MODPROTO_MODBUS_EXCEPTION + 7,
     QT_TRANSLATE_NOOP(
         "ResultMessages",
         "Код 07  - NAK-NEGATIVE ACKNOWLEDGMENT. (Функция программирования не может быть "
         "выполнена.)")},
    {kProtocolSwitchFailed, QT_TRANSLATE_NOOP("ResultMessages", "Ошибка смены протокола")},
};

} // namespace

// The table is scanned linearly and the first entry whose code equals `code` wins. Its stored
// source text is translated in the "ResultMessages" context at call time, so the current language
// applies on every call. For example, MODPROTO_MODBUS_EXCEPTION + 3 matches the third exception
// entry. A code missing from kMessages yields nullopt.
std::optional<QString> resultMessage(int code) {
    // The table texts are only marked by QT_TRANSLATE_NOOP and are never translated where they are
    // declared. Here each pointer is handed to translate() under the same context, so a
    // translation file must hold them under "ResultMessages".
    for (const auto& [known, text] : kMessages)
        if (known == code) return QCoreApplication::translate("ResultMessages", text);
    // StatusBarReporter::report turns this empty result into the unknown-code box rather than a
    // status-bar line.
    return std::nullopt;
}

// The literal goes to translate() directly, in the same context as the table, so all result texts
// share one translation context.
QString unknownResultMessage() {
    return QCoreApplication::translate("ResultMessages", "Неопознанная ошибка!");
}

// The text is translated before arg() fills it, so a translation must keep the %1 placeholder
// where the port name goes. Without the placeholder, arg() has nothing to replace and the port
// name is dropped.
QString portLostMessage(const QString& portName) {
    return QCoreApplication::translate(
               "ResultMessages",
               "Порт %1 потерян: устройство отключено или недоступно. Порт закрыт.")
        .arg(portName);
}
