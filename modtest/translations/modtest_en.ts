<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>AboutWindow</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Версия библиотеки -  </source>
        <translation>Library version -  </translation>
    </message>
    <message>
        <source> (пользовательская)</source>
        <translation> (user)</translation>
    </message>
    <message>
        <source>Версия оболочки   -  </source>
        <translation>Program version -  </translation>
    </message>
</context>
<context>
    <name>AdcPage</name>
    <message>
        <source>Параметры модуля</source>
        <translation>Module</translation>
    </message>
</context>
<context>
    <name>AddressBaudChange</name>
    <message>
        <source>Требуется перезапустить модуль!</source>
        <translation>Restart the module!</translation>
    </message>
</context>
<context>
    <name>AddressChangeBox</name>
    <message>
        <source>Смена адреса и скорости модуля</source>
        <translation>Module address and baud rate</translation>
    </message>
    <message>
        <source>Новая скорость модуля</source>
        <translation>New baud rate of the module</translation>
    </message>
    <message>
        <source>Контр.сумма</source>
        <translation>Checksum</translation>
    </message>
    <message>
        <source>Установ.</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Новый адрес модуля</source>
        <translation>New module address</translation>
    </message>
</context>
<context>
    <name>BusMonitor</name>
    <message>
        <source>Монитор шины</source>
        <translation>Bus monitor</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Не добавлять новые строки, пока кнопка нажата</source>
        <translation>Add no new rows while the button is down</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Только модуль</source>
        <translation>Only module</translation>
    </message>
    <message>
        <source>Показывать только обмен с модулем по этому адресу</source>
        <translation>Show only the traffic with the module at this address</translation>
    </message>
    <message>
        <source>Адрес модуля для отбора</source>
        <translation>Module address to filter on</translation>
    </message>
    <message>
        <source>Сохранить как</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Сохранить как...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Слушать линию</source>
        <translation>Listen to a line</translation>
    </message>
    <message>
        <source>Слушать линию, которой управляет другая программа или устройство, через адаптер только для приёма; в линию ничего не передаётся</source>
        <translation>Listen to a line driven by another program or device, through a receive-only adapter; nothing is sent on the line</translation>
    </message>
    <message>
        <source>Порт:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Порт прослушивания</source>
        <translation>Listening port</translation>
    </message>
    <message>
        <source>COM1–COM4, устройство (/dev/ttyUSB1) или сетевой адрес tcp://УЗЕЛ:ПОРТ</source>
        <translation>COM1–COM4, a device (/dev/ttyUSB1) or a network address tcp://HOST:PORT</translation>
    </message>
    <message>
        <source>Скорость:</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>Скорость прослушиваемой линии</source>
        <translation>Baud rate of the listened line</translation>
    </message>
    <message>
        <source>Протокол:</source>
        <translation>Protocol:</translation>
    </message>
    <message>
        <source>Протокол прослушиваемой линии</source>
        <translation>Protocol of the listened line</translation>
    </message>
    <message>
        <source>авто</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>Слушать</source>
        <translation>Listen</translation>
    </message>
    <message>
        <source>Начать прослушивание</source>
        <translation>Start listening</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Остановить прослушивание</source>
        <translation>Stop listening</translation>
    </message>
    <message>
        <source>Сводка по модулям прослушиваемой линии</source>
        <translation>Summary per module of the listened line</translation>
    </message>
    <message>
        <source>Модуль</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Запросов</source>
        <translation>Requests</translation>
    </message>
    <message>
        <source>Ответов</source>
        <translation>Replies</translation>
    </message>
    <message>
        <source>Без ответа</source>
        <translation>No reply</translation>
    </message>
    <message>
        <source>Ошибок КС/CRC</source>
        <translation>Checksum/CRC errors</translation>
    </message>
    <message>
        <source>Ответ в среднем, мс</source>
        <translation>Mean reply, ms</translation>
    </message>
    <message>
        <source>Самый долгий, мс</source>
        <translation>Longest, ms</translation>
    </message>
    <message>
        <source>Обмен на шине</source>
        <translation>Bus traffic</translation>
    </message>
    <message>
        <source>Хранятся последние %1 строк; более старые удаляются.</source>
        <translation>The last %1 rows are kept; older ones are removed.</translation>
    </message>
    <message>
        <source>Удалено старых строк: %1; пропущено на паузе: %2; не записано библиотекой: %3; слишком длинных строк трассы: %4</source>
        <translation>Old rows removed: %1; skipped while paused: %2; not written by the library: %3; trace lines too long: %4</translation>
    </message>
    <message>
        <source>Текст (*.txt);;</source>
        <translation>Text (*.txt);;</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл </source>
        <translation>Could not save the file </translation>
    </message>
    <message>
        <source>Укажите порт, устройство или сетевой адрес линии</source>
        <translation>Give the line&apos;s port, device or network address</translation>
    </message>
    <message>
        <source>Линию %1 программа открыла сама (%2): слушать её нельзя. Закройте порт или выберите другую линию.</source>
        <translation>The program has line %1 open itself (%2): it cannot listen to it. Close the port or choose another line.</translation>
    </message>
    <message>
        <source>Не удалось слушать линию: </source>
        <translation>Cannot listen to the line: </translation>
    </message>
    <message>
        <source>Слушаю %1, %2 бит/с; в линию ничего не передаётся</source>
        <translation>Listening to %1, %2 bit/s; nothing is sent on the line</translation>
    </message>
    <message>
        <source>Прослушивание остановлено</source>
        <translation>Listening stopped</translation>
    </message>
    <message>
        <source>Слушаю %1, протокол %2; в линию ничего не передаётся</source>
        <translation>Listening to %1, protocol %2; nothing is sent on the line</translation>
    </message>
</context>
<context>
    <name>DacPage</name>
    <message>
        <source>Параметры коммуникации</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>Порт:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Скорость:</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>Таймаут</source>
        <translation>Timeout</translation>
    </message>
    <message>
        <source>Адрес:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Имя модуля:</source>
        <translation>Module name:</translation>
    </message>
    <message>
        <source>Читать</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Установка выходного напряжения</source>
        <translation>Output voltage</translation>
    </message>
    <message>
        <source>Канал 0</source>
        <translation>Channel 0</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>Имя модуля</source>
        <translation>Module name</translation>
    </message>
    <message>
        <source>Выходное напряжение</source>
        <translation>Output voltage</translation>
    </message>
    <message>
        <source>Напряжение, В</source>
        <translation>Voltage, V</translation>
    </message>
</context>
<context>
    <name>DioLamp</name>
    <message>
        <source>Вход %1</source>
        <translation>Input %1</translation>
    </message>
    <message>
        <source>Выход %1</source>
        <translation>Output %1</translation>
    </message>
    <message>
        <source>Горит</source>
        <translation>Lit</translation>
    </message>
    <message>
        <source>Не горит</source>
        <translation>Not lit</translation>
    </message>
</context>
<context>
    <name>DioPage</name>
    <message>
        <source>Параметры модуля</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Загр.конф.</source>
        <translation>Load conf.</translation>
    </message>
    <message>
        <source>Дискретные входы / выходы</source>
        <translation>Discrete inputs / outputs</translation>
    </message>
    <message>
        <source>Число линий %1 не помещается на странице: она показывает от 1 до %2 линий.</source>
        <translation>The page cannot show %1 lines: it shows 1 to %2 lines.</translation>
    </message>
    <message>
        <source>Модуль сообщил о входах на линиях, которых нет на странице (она показывает линии 0..%1); эти входы не показаны.</source>
        <translation>The module reported inputs on lines the page does not have (it shows lines 0..%1); those inputs are not shown.</translation>
    </message>
</context>
<context>
    <name>DioPortRow</name>
    <message>
        <source>Входы порта </source>
        <translation>Inputs of port </translation>
    </message>
</context>
<context>
    <name>DiscreteIoBox</name>
    <message>
        <source>Дискреты</source>
        <translation>Discrete I/O</translation>
    </message>
    <message>
        <source>Конфиг</source>
        <translation>Config</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Вх</source>
        <translation>In</translation>
    </message>
    <message>
        <source>Вых</source>
        <translation>Out</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Запустить опрос дискретных В/В</source>
        <translation>Start polling the discrete I/O</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Конфигурация дискретов</source>
        <translation>Discrete I/O configuration</translation>
    </message>
    <message>
        <source>Входы</source>
        <translation>Inputs</translation>
    </message>
</context>
<context>
    <name>DisplayBox</name>
    <message>
        <source>Дисплей</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Строка 0</source>
        <translation>Line 0</translation>
    </message>
    <message>
        <source>Позиция символа по горизонтали</source>
        <translation>Character position across the line</translation>
    </message>
    <message>
        <source>Строка 1</source>
        <translation>Line 1</translation>
    </message>
    <message>
        <source>Строка 2</source>
        <translation>Line 2</translation>
    </message>
    <message>
        <source>Строка 3</source>
        <translation>Line 3</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Очистить дисплей</source>
        <translation>Clear the display</translation>
    </message>
    <message>
        <source>Миг. курсор</source>
        <translation>Blink cursor</translation>
    </message>
    <message>
        <source>Стат. курсор</source>
        <translation>Steady cursor</translation>
    </message>
    <message>
        <source>Диспл. вкл.</source>
        <translation>Display on</translation>
    </message>
    <message>
        <source>Запис. в EE</source>
        <translation>Save to EE</translation>
    </message>
    <message>
        <source>Сохранить настройки в ЕЕПРОМ модуля</source>
        <translation>Save the settings to the module&apos;s EEPROM</translation>
    </message>
    <message>
        <source>Позиц.курс.</source>
        <translation>Cursor pos.</translation>
    </message>
    <message>
        <source>Устан.</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Нарисуйте свой символ :-)</source>
        <translation>Draw your own character :-)</translation>
    </message>
    <message>
        <source>Символ, которому соответствует паттерн</source>
        <translation>The character the pattern stands for</translation>
    </message>
    <message>
        <source>Позиция в CGRAM модуля</source>
        <translation>Position in the module&apos;s CGRAM</translation>
    </message>
    <message>
        <source>Сохр.</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Кодировка CP1251</source>
        <translation>Code page CP1251</translation>
    </message>
    <message>
        <source>Выбор кодовой таблицы. Сохраняется в ЕЕПРОМ модуля</source>
        <translation>Code page choice. Saved to the module&apos;s EEPROM</translation>
    </message>
    <message>
        <source>Кодировка CP866</source>
        <translation>Code page CP866</translation>
    </message>
    <message>
        <source>Поз.</source>
        <translation>Pos.</translation>
    </message>
    <message>
        <source>Замена</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Замена одного символа</source>
        <translation>Replace one character</translation>
    </message>
    <message>
        <source>Замена всех</source>
        <translation>Replace all</translation>
    </message>
    <message>
        <source>Подсветка</source>
        <translation>Backlight</translation>
    </message>
    <message>
        <source>Вкл</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Плавно</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Тест дисплея</source>
        <translation>Display test</translation>
    </message>
    <message>
        <source>Поехали</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>Символ паттерна</source>
        <translation>Pattern character</translation>
    </message>
    <message>
        <source>Кодовая таблица</source>
        <translation>Code page</translation>
    </message>
    <message>
        <source>Украинский символ</source>
        <translation>Ukrainian character</translation>
    </message>
    <message>
        <source>Яркость подсветки</source>
        <translation>Backlight brightness</translation>
    </message>
</context>
<context>
    <name>FunctionsBox</name>
    <message>
        <source>Смена скорости и адреса </source>
        <translation>Baud rate and address </translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>Новая скорость </source>
        <translation>New baud rate </translation>
    </message>
    <message>
        <source>Контр. сумма</source>
        <translation>Checksum</translation>
    </message>
    <message>
        <source>Установ.</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Читать</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Функции общего назначения</source>
        <translation>General functions</translation>
    </message>
    <message>
        <source>Чтен.Синх.Выб.</source>
        <translation>Read sync. sample</translation>
    </message>
    <message>
        <source>Бузер</source>
        <translation>Buzzer</translation>
    </message>
    <message>
        <source>Пищать с клавиатуры</source>
        <translation>Beep on keys</translation>
    </message>
    <message>
        <source>Частота</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Звук</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Подать звук с заданной частотой</source>
        <translation>Sound at the given frequency</translation>
    </message>
    <message>
        <source>Ресет</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Экстра размер буфера КБД</source>
        <translation>Extra size of the keypad buffer</translation>
    </message>
    <message>
        <source>Управление светодиодом </source>
        <translation>User LED </translation>
    </message>
    <message>
        <source>Вкл / Выкл светодиода пользователя</source>
        <translation>User LED on / off</translation>
    </message>
    <message>
        <source>Тест клавиатуры</source>
        <translation>Keypad test</translation>
    </message>
    <message>
        <source>Тест KBD</source>
        <translation>KBD test</translation>
    </message>
    <message>
        <source>Новая скорость</source>
        <translation>New baud rate</translation>
    </message>
    <message>
        <source>Текущий адрес</source>
        <translation>Current address</translation>
    </message>
    <message>
        <source>Текущая скорость</source>
        <translation>Current baud rate</translation>
    </message>
    <message>
        <source>Синхронизированная выборка</source>
        <translation>Synchronized sample</translation>
    </message>
</context>
<context>
    <name>GeneralBox</name>
    <message>
        <source>Функции общего назначения</source>
        <translation>General functions</translation>
    </message>
    <message>
        <source>Выбор адреса</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Читать</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Синхронизированная выборка дискретов</source>
        <translation>Synchronized sampling of discrete I/O</translation>
    </message>
    <message>
        <source>Сторожевая собака</source>
        <translation>Watchdog</translation>
    </message>
    <message>
        <source>Адрес модуля </source>
        <translation>Module address </translation>
    </message>
    <message>
        <source>Чит.Статус</source>
        <translation>Read status</translation>
    </message>
    <message>
        <source>Сброс.Статус</source>
        <translation>Reset status</translation>
    </message>
    <message>
        <source>Статус</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Время срабатывания , сек</source>
        <translation>Timeout, s</translation>
    </message>
    <message>
        <source>Устан.</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Разрешен</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>Тест</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Сохранение старт./авар. значений В/В</source>
        <translation>Power-on / safe I/O values</translation>
    </message>
    <message>
        <source>Сохранить стартовое</source>
        <translation>Save power-on</translation>
    </message>
    <message>
        <source>Сохранить аварийное</source>
        <translation>Save safe value</translation>
    </message>
    <message>
        <source>Послать посылку &quot; Хост еще живой&quot;</source>
        <translation>Send &quot; Host OK&quot;</translation>
    </message>
    <message>
        <source>Каждые 100 мс</source>
        <translation>Every 100 ms</translation>
    </message>
    <message>
        <source>Посылать посылку &quot;Хост еще живой&quot; каждые 100 мс, пока отмечено</source>
        <translation>Send &quot;Host OK&quot; every 100 ms while checked</translation>
    </message>
    <message>
        <source>Конфигурация модуля</source>
        <translation>Module configuration</translation>
    </message>
    <message>
        <source>Адрес модуля</source>
        <translation>Module address</translation>
    </message>
    <message>
        <source>Статус вачдога</source>
        <translation>Watchdog status</translation>
    </message>
    <message>
        <source>Десятые доли секунды</source>
        <translation>Tenths of a second</translation>
    </message>
    <message>
        <source>Вачдог разрешен</source>
        <translation>Watchdog enabled</translation>
    </message>
    <message>
        <source>Вачдог не активизирован. Активизируйте!</source>
        <translation>Watchdog not enabled. Enable it!</translation>
    </message>
</context>
<context>
    <name>HmiComprehensiveTest</name>
    <message>
        <source>Комплексный тест модуля</source>
        <translation>Full module test</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
</context>
<context>
    <name>HmiDiscreteIoBox</name>
    <message>
        <source>8 Вх</source>
        <translation>8 In</translation>
    </message>
    <message>
        <source>8 Вых</source>
        <translation>8 Out</translation>
    </message>
    <message>
        <source>4Вх,4Вых</source>
        <translation>4In,4Out</translation>
    </message>
    <message>
        <source>Вход %1</source>
        <translation>Input %1</translation>
    </message>
    <message>
        <source>Выход %1</source>
        <translation>Output %1</translation>
    </message>
</context>
<context>
    <name>HmiDisplayBox</name>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>HmiIdentityBox</name>
    <message>
        <source>Смена серийника работает только при зажатой кнопке ИНИТ!</source>
        <translation>The serial number can only be changed while the INIT button is held!</translation>
    </message>
</context>
<context>
    <name>IdentityBox</name>
    <message>
        <source>Инфо о модуле</source>
        <translation>Module info</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Получить</source>
        <translation>Get</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Имя, присвоенное модулю</source>
        <translation>The name given to the module</translation>
    </message>
    <message>
        <source>Версия фирмвари</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Версия микропрограммы</source>
        <translation>Firmware version</translation>
    </message>
    <message>
        <source>Серийник</source>
        <translation>Serial no.</translation>
    </message>
    <message>
        <source>Серийный номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Write</translation>
    </message>
</context>
<context>
    <name>KeyboardTestPage</name>
    <message>
        <source>Параметры модуля</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Получить</source>
        <translation>Get</translation>
    </message>
    <message>
        <source>Тип модуля</source>
        <translation>Module type</translation>
    </message>
    <message>
        <source>Нажмите для начала сканирования клавиатуры</source>
        <translation>Click to start scanning the keypad</translation>
    </message>
    <message>
        <source>Старт опроса</source>
        <translation>Start polling</translation>
    </message>
    <message>
        <source>Стоп опроса</source>
        <translation>Stop polling</translation>
    </message>
    <message>
        <source>Скорость опроса</source>
        <translation>Poll period</translation>
    </message>
    <message>
        <source>Скорость опроса клавиатуры. Минимальное значение: 100ms</source>
        <translation>Keypad poll period. Least value: 100 ms</translation>
    </message>
    <message>
        <source>Код посл. клавиши</source>
        <translation>Last key code</translation>
    </message>
    <message>
        <source>Скан-код последней нажатой клавиши</source>
        <translation>Scan code of the last key pressed</translation>
    </message>
    <message>
        <source>Заполнение буфера</source>
        <translation>Buffer fill</translation>
    </message>
    <message>
        <source>Экстра размер буфера клавиатуры</source>
        <translation>Extra size of the keypad buffer</translation>
    </message>
    <message>
        <source>Звук при нажатии клавиши</source>
        <translation>Key click</translation>
    </message>
    <message>
        <source>Вывод звука</source>
        <translation>Sound output</translation>
    </message>
    <message>
        <source>Частота</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Вывести</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Сбросить</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Звук через динамики PC</source>
        <translation>Sound through the PC speaker</translation>
    </message>
    <message>
        <source>Имя модуля</source>
        <translation>Module name</translation>
    </message>
</context>
<context>
    <name>KeypadView</name>
    <message>
        <source>Клавиатура</source>
        <translation>Keypad</translation>
    </message>
    <message>
        <source>Клавиша %1</source>
        <translation>Key %1</translation>
    </message>
</context>
<context>
    <name>LineListener</name>
    <message>
        <source>нет такого устройства</source>
        <translation>no such device</translation>
    </message>
    <message>
        <source>нет прав на чтение устройства (пользователь должен входить в его группу, обычно dialout)</source>
        <translation>no permission to read the device (the user must be in its group, usually dialout)</translation>
    </message>
    <message>
        <source>устройство занято другой программой</source>
        <translation>the device is in use by another program</translation>
    </message>
    <message>
        <source>это не последовательный порт</source>
        <translation>it is not a serial port</translation>
    </message>
    <message>
        <source>такой скорости нет</source>
        <translation>no such baud rate</translation>
    </message>
    <message>
        <source>такого формата символа нет</source>
        <translation>no such character format</translation>
    </message>
    <message>
        <source>слушать по RFC 2217 нельзя: укажите простой TCP-порт сервера (tcp://УЗЕЛ:ПОРТ) с заданной на нём скоростью</source>
        <translation>cannot listen over RFC 2217: give the server&apos;s plain TCP port (tcp://HOST:PORT) with its baud rate set there</translation>
    </message>
    <message>
        <source>это не сетевой адрес (tcp://УЗЕЛ:ПОРТ)</source>
        <translation>it is not a network address (tcp://HOST:PORT)</translation>
    </message>
    <message>
        <source>нет соединения: </source>
        <translation>no connection: </translation>
    </message>
    <message>
        <source>Линия %1 закрылась: прослушивание окончено</source>
        <translation>Line %1 closed: listening ended</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Сохранить настройки</source>
        <translation>Save settings</translation>
    </message>
    <message>
        <source>В&amp;ыход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Монитор шины</source>
        <translation>Bus &amp;monitor</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>Смена протокола</source>
        <translation>Switch protocol</translation>
    </message>
    <message>
        <source>Смена протокола работы </source>
        <translation>Switch the protocol </translation>
    </message>
    <message>
        <source>Тестовая утилита для модулей производства VORDA Data Systems.</source>
        <translation>Test utility for modules made by VORDA Data Systems.</translation>
    </message>
    <message>
        <source>Ошибка!</source>
        <translation>Error!</translation>
    </message>
    <message>
        <source>Отсутствует либо поврежден файл c настройками!.
 Файл будет создан заново. Перезапустите приложение и сохраните настройки.</source>
        <translation>The settings file is missing or damaged!
 A new file will be created. Restart the program and save the settings.</translation>
    </message>
    <message>
        <source>Ошибка инициализации протокола обмена!</source>
        <translation>Communication protocol initialisation failed!</translation>
    </message>
</context>
<context>
    <name>ModbusBox</name>
    <message>
        <source>Спецфункции MODBUS</source>
        <translation>MODBUS diagnostics</translation>
    </message>
    <message>
        <source>Выполнить</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Результат диагностики</source>
        <translation>Diagnostic result</translation>
    </message>
    <message>
        <source>Не выбрана функция!</source>
        <translation>No function selected!</translation>
    </message>
    <message>
        <source>Результат (HEX): </source>
        <translation>Result (HEX): </translation>
    </message>
</context>
<context>
    <name>ModuleSelector</name>
    <message>
        <source>Адрес модуля</source>
        <translation>Module address</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>С включенной контрольной суммой</source>
        <translation>With checksum</translation>
    </message>
    <message>
        <source>Новый адрес модуля</source>
        <translation>New module address</translation>
    </message>
    <message>
        <source>Контр.сумма</source>
        <translation>Checksum</translation>
    </message>
    <message>
        <source>Первоначальный выбор адреса модуля</source>
        <translation>Module address</translation>
    </message>
    <message>
        <source>Контрольная сумма</source>
        <translation>Checksum</translation>
    </message>
</context>
<context>
    <name>OpenFailureReason</name>
    <message>
        <source>%1 — обычный файл, а не последовательный порт</source>
        <translation>%1 is a regular file, not a serial port</translation>
    </message>
    <message>
        <source>%1 — именованный канал (FIFO), а не последовательный порт</source>
        <translation>%1 is a named pipe (FIFO), not a serial port</translation>
    </message>
    <message>
        <source>%1 — папка, а не последовательный порт</source>
        <translation>%1 is a folder, not a serial port</translation>
    </message>
    <message>
        <source>%1 — сокет, а не последовательный порт</source>
        <translation>%1 is a socket, not a serial port</translation>
    </message>
    <message>
        <source>%1 — блочное устройство, а не последовательный порт</source>
        <translation>%1 is a block device, not a serial port</translation>
    </message>
    <message>
        <source>%1 — не последовательный порт (не терминальное устройство)</source>
        <translation>%1 is not a serial port (not a terminal device)</translation>
    </message>
    <message>
        <source>нет прав на чтение и запись %1</source>
        <translation>no permission to read and write %1</translation>
    </message>
    <message>
        <source>нет прав на чтение и запись %1. Устройство доступно группе %2: пользователь должен входить в нее (sudo usermod -a -G %2 %3) и заново войти в систему</source>
        <translation>no permission to read and write %1. The device belongs to group %2: add the user to it (sudo usermod -a -G %2 %3) and log in again</translation>
    </message>
    <message>
        <source>параметр открытия вне допустимых значений</source>
        <translation>an open parameter is out of range</translation>
    </message>
    <message>
        <source>устройства %1 нет (адаптер не подключен или имя неверно)</source>
        <translation>there is no device %1 (adapter unplugged or wrong name)</translation>
    </message>
    <message>
        <source>порт %1 занят другой программой: %2</source>
        <translation>port %1 is in use by another program: %2</translation>
    </message>
    <message>
        <source>устройство %1 занято: его монопольно держит другая программа</source>
        <translation>device %1 is busy: another program holds it exclusively</translation>
    </message>
    <message>
        <source>драйвер устройства %1 не поддерживает режим RS-485 (RTS)</source>
        <translation>the driver of device %1 does not support RS-485 mode (RTS)</translation>
    </message>
    <message>
        <source>устройство %1 не отвечает (адаптер отключен?)</source>
        <translation>device %1 does not respond (adapter unplugged?)</translation>
    </message>
    <message>
        <source>адрес %1 не распознан: ожидается rfc2217://узел:порт или tcp://узел:порт (адрес IPv6 в квадратных скобках)</source>
        <translation>address %1 not understood: expected rfc2217://host:port or tcp://host:port (an IPv6 address in square brackets)</translation>
    </message>
    <message>
        <source>имя узла %1 не найдено</source>
        <translation>host name %1 not found</translation>
    </message>
    <message>
        <source>узел %1 отклонил соединение с портом %2: там не запущен сервер</source>
        <translation>host %1 refused the connection to port %2: no server runs there</translation>
    </message>
    <message>
        <source>узел %1 недоступен: нет пути к нему по сети</source>
        <translation>host %1 is unreachable: no network route to it</translation>
    </message>
    <message>
        <source>узел %1 не ответил за время открытия (порт %2)%3</source>
        <translation>host %1 did not answer within the open time-out (port %2)%3</translation>
    </message>
    <message>
        <source>сервер %1 не настроил линию: %2</source>
        <translation>server %1 did not set up the line: %2</translation>
    </message>
    <message>
        <source>соединение с %1: %2</source>
        <translation>connection to %1: %2</translation>
    </message>
</context>
<context>
    <name>OscilloscopeBox</name>
    <message>
        <source>Осциллоскоп</source>
        <translation>Oscilloscope</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Начальный канал</source>
        <translation>First channel</translation>
    </message>
    <message>
        <source>Конечный канал</source>
        <translation>Last channel</translation>
    </message>
    <message>
        <source>1 канал</source>
        <translation>1 channel</translation>
    </message>
    <message>
        <source>Точек сбора:</source>
        <translation>Points:</translation>
    </message>
    <message>
        <source>Номер канала для определения цвета графика</source>
        <translation>Channel whose trace colour to set</translation>
    </message>
    <message>
        <source>Выберите цвет графика</source>
        <translation>Choose the trace colour</translation>
    </message>
    <message>
        <source>Верхний предел отображения. 0 - Автомасштаб</source>
        <translation>Upper display limit. 0 - autoscale</translation>
    </message>
    <message>
        <source>Нижний предел отображения . 0 - Автомасштаб</source>
        <translation>Lower display limit. 0 - autoscale</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Сохранить пакет в файл CSV</source>
        <translation>Save the batch to a CSV file</translation>
    </message>
    <message>
        <source>Канал цвета графика</source>
        <translation>Trace colour channel</translation>
    </message>
    <message>
        <source>Верхний предел отображения</source>
        <translation>Upper display limit</translation>
    </message>
    <message>
        <source>Нижний предел отображения</source>
        <translation>Lower display limit</translation>
    </message>
    <message>
        <source>Сохранить пакет</source>
        <translation>Save the batch</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл </source>
        <translation>Could not save the file </translation>
    </message>
</context>
<context>
    <name>Page</name>
    <message>
        <source>Тест KBD</source>
        <translation>KBD test</translation>
    </message>
</context>
<context>
    <name>PanelText</name>
    <message>
        <source>Символ «%1» нельзя передать модулю: его нет в кодировке Windows-1251.</source>
        <translation>Character “%1” cannot be sent to the module: Windows-1251 does not have it.</translation>
    </message>
</context>
<context>
    <name>PatternEditor</name>
    <message>
        <source>Поз: %1 %2</source>
        <translation>Pos: %1 %2</translation>
    </message>
</context>
<context>
    <name>PortPanel</name>
    <message>
        <source>Настр. порта</source>
        <translation>Port settings</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Эхо</source>
        <translation>Echo</translation>
    </message>
    <message>
        <source>Порты…</source>
        <translation>Ports…</translation>
    </message>
    <message>
        <source>Порты</source>
        <translation>Ports</translation>
    </message>
    <message>
        <source>Открывать при запуске</source>
        <translation>Open at start-up</translation>
    </message>
    <message>
        <source>Таймаут,ms</source>
        <translation>Timeout, ms</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Baud rate</translation>
    </message>
</context>
<context>
    <name>PortsDialog</name>
    <message>
        <source>Порты</source>
        <translation>Ports</translation>
    </message>
    <message>
        <source>Устройства в системе</source>
        <translation>Devices on this system</translation>
    </message>
    <message>
        <source>Устройства в системе:</source>
        <translation>Devices on this system:</translation>
    </message>
    <message>
        <source>Устройства</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>Устройство</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Изготовитель</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>Изделие</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Серийный номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Занят программой</source>
        <translation>Held by</translation>
    </message>
    <message>
        <source>Постоянное имя</source>
        <translation>Stable name</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Число устройств</source>
        <translation>Number of devices</translation>
    </message>
    <message>
        <source>Назначение портов</source>
        <translation>Port mapping</translation>
    </message>
    <message>
        <source>Устройство или адрес</source>
        <translation>Device or address</translation>
    </message>
    <message>
        <source>Устройство COM1</source>
        <translation>COM1 device</translation>
    </message>
    <message>
        <source>Подавлять эхо COM1</source>
        <translation>Suppress echo on COM1</translation>
    </message>
    <message>
        <source>Подавлять эхо</source>
        <translation>Suppress echo</translation>
    </message>
    <message>
        <source>Устройство COM2</source>
        <translation>COM2 device</translation>
    </message>
    <message>
        <source>Подавлять эхо COM2</source>
        <translation>Suppress echo on COM2</translation>
    </message>
    <message>
        <source>Устройство COM3</source>
        <translation>COM3 device</translation>
    </message>
    <message>
        <source>Подавлять эхо COM3</source>
        <translation>Suppress echo on COM3</translation>
    </message>
    <message>
        <source>Устройство COM4</source>
        <translation>COM4 device</translation>
    </message>
    <message>
        <source>Подавлять эхо COM4</source>
        <translation>Suppress echo on COM4</translation>
    </message>
    <message>
        <source>Подсказка</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>Назначение действует со следующего открытия порта. В поле можно указать любой путь (/dev/pts/3, ссылку) или сетевой адрес rfc2217://узел:порт, tcp://узел:порт.</source>
        <translation>A mapping takes effect at the next opening of the port. The field takes any path (/dev/pts/3, a link) or a network address rfc2217://host:port, tcp://host:port.</translation>
    </message>
    <message>
        <source>Кнопки диалога</source>
        <translation>Dialog buttons</translation>
    </message>
    <message>
        <source>/dev/ttyS%1 (по умолчанию)</source>
        <translation>/dev/ttyS%1 (default)</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Последовательные устройства не найдены.</source>
        <translation>No serial devices found.</translation>
    </message>
    <message>
        <source>Найдено устройств: %1</source>
        <translation>Devices found: %1</translation>
    </message>
</context>
<context>
    <name>ResultMessages</name>
    <message>
        <source>Необходимо перезагрузить модуль , чтобы изменения вступили в силу!</source>
        <translation>Restart the module for the changes to take effect!</translation>
    </message>
    <message>
        <source>Команда не выполнена или не поддерживается устройством!</source>
        <translation>Command failed or not supported by the device!</translation>
    </message>
    <message>
        <source>Неверно указан номер порта</source>
        <translation>Invalid port number</translation>
    </message>
    <message>
        <source>Неверно указана скорость порта</source>
        <translation>Invalid baud rate</translation>
    </message>
    <message>
        <source>Неверно задан формат данных</source>
        <translation>Invalid data bits</translation>
    </message>
    <message>
        <source>Неверно задан формат четности</source>
        <translation>Invalid parity</translation>
    </message>
    <message>
        <source>Неверно задан формат стоп-бит</source>
        <translation>Invalid stop bits</translation>
    </message>
    <message>
        <source>Ошибка при открытии порта</source>
        <translation>Error opening the port</translation>
    </message>
    <message>
        <source>Ошибка при закрытии порта</source>
        <translation>Error closing the port</translation>
    </message>
    <message>
        <source>Порт не открыт </source>
        <translation>Port not open </translation>
    </message>
    <message>
        <source>Ошибка при записи в порт</source>
        <translation>Error writing to the port</translation>
    </message>
    <message>
        <source>Ошибка при чтении порта</source>
        <translation>Error reading the port</translation>
    </message>
    <message>
        <source>Ошибка эхотеста</source>
        <translation>Echo test failed</translation>
    </message>
    <message>
        <source>Ошибка контрольной суммы</source>
        <translation>Checksum error</translation>
    </message>
    <message>
        <source>Ошибка в параметрах команды</source>
        <translation>Invalid command parameters</translation>
    </message>
    <message>
        <source>Модуль вернул ошибку</source>
        <translation>The module returned an error</translation>
    </message>
    <message>
        <source>Код 01  - ILLEGAL FUNCTION. (Полученный код функции не поддерживается.)</source>
        <translation>Code 01  - ILLEGAL FUNCTION. (The function code received is not supported.)</translation>
    </message>
    <message>
        <source>Код 02  - ILLEGAL DATA ADDRESS. (Адрес, указанный в поле данных, является недопустимым для данного SLAVE устройства.)</source>
        <translation>Code 02  - ILLEGAL DATA ADDRESS. (The data address is not valid for this slave device.)</translation>
    </message>
    <message>
        <source>Код 03  - ILLEGAL DATA VALUE. (Значения в поле данных недопустимы для данного SLAVE устройства.)</source>
        <translation>Code 03  - ILLEGAL DATA VALUE. (The values in the data field are not valid for this slave device.)</translation>
    </message>
    <message>
        <source>Код 04  - FAILURE IN ASSOCIATED DEVICE. (SLAVE устройство не может ответить на запрос или произошла авария.)</source>
        <translation>Code 04  - FAILURE IN ASSOCIATED DEVICE. (The slave device cannot answer the request, or a failure occurred.)</translation>
    </message>
    <message>
        <source>Код 05  - ACKNOWLEDGE. (SLAVE принял пакет и начал выполнять долговременную операцию программирования.)</source>
        <translation>Code 05  - ACKNOWLEDGE. (The slave accepted the request and started a long programming operation.)</translation>
    </message>
    <message>
        <source>Код 06  - BUSY, REJECTED MESSAGE. (Пакет был принят без ошибок, но SLAVE в данный момент выполняет долговременную операцию программирования.)</source>
        <translation>Code 06  - BUSY, REJECTED MESSAGE. (The request was received without errors, but the slave is busy with a long programming operation.)</translation>
    </message>
    <message>
        <source>Код 07  - NAK-NEGATIVE ACKNOWLEDGMENT. (Функция программирования не может быть выполнена.)</source>
        <translation>Code 07  - NAK-NEGATIVE ACKNOWLEDGMENT. (The programming function cannot be performed.)</translation>
    </message>
    <message>
        <source>Ошибка смены протокола</source>
        <translation>Protocol switch failed</translation>
    </message>
    <message>
        <source>Неопознанная ошибка!</source>
        <translation>Unknown error!</translation>
    </message>
    <message>
        <source>Порт %1 потерян: устройство отключено или недоступно. Порт закрыт.</source>
        <translation>Port %1 lost: the device was unplugged or is unavailable. The port is closed.</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>Поиск модулей</source>
        <translation>Module search</translation>
    </message>
    <message>
        <source>Тщательно</source>
        <translation>Thorough</translation>
    </message>
    <message>
        <source>Ждать ответа по каждому адресу весь тайм-аут порта: медленно. Без отметки поиск идёт со скоростью линии и находит те же модули</source>
        <translation>Wait the port&apos;s whole time-out for each address: slow. Unchecked, the search runs at line speed and finds the same modules</translation>
    </message>
    <message>
        <source>Нажмите , чтобы начать / остановить поиск</source>
        <translation>Click to start / stop the search</translation>
    </message>
    <message>
        <source>Сохранить список в CSV</source>
        <translation>Save the list as CSV</translation>
    </message>
    <message>
        <source>Адр:%1, Скор:%2</source>
        <translation>Addr:%1, Baud:%2</translation>
    </message>
    <message>
        <source>Есть</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Старт поиска модулей</source>
        <translation>Start module search</translation>
    </message>
    <message>
        <source>Начать поиск</source>
        <translation>Start search</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>Модуль</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>CRC</source>
        <translation>CRC</translation>
    </message>
    <message>
        <source>Сохранить список</source>
        <translation>Save the list</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл </source>
        <translation>Could not save the file </translation>
    </message>
</context>
<context>
    <name>SetpointBox</name>
    <message>
        <source>Интеллектуальный режим</source>
        <translation>Setpoints</translation>
    </message>
    <message>
        <source>Номер уставки</source>
        <translation>Setpoint number</translation>
    </message>
    <message>
        <source>Входной аналоговый канал</source>
        <translation>Analog input channel</translation>
    </message>
    <message>
        <source>Уставка напряжения</source>
        <translation>Voltage setpoint</translation>
    </message>
    <message>
        <source>Установка режима срабатывания</source>
        <translation>Trip mode</translation>
    </message>
    <message>
        <source>Выходной дискретный порт</source>
        <translation>Discrete output port</translation>
    </message>
    <message>
        <source>Бит , на который будет оказано воздействие</source>
        <translation>The bit acted on</translation>
    </message>
    <message>
        <source>1 - Установить бит</source>
        <translation>1 - set the bit</translation>
    </message>
    <message>
        <source>Сохранить текущую уставку в контроллере</source>
        <translation>Store this setpoint in the controller</translation>
    </message>
    <message>
        <source>Сохр.</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Разрешить  обработку текущей уставки</source>
        <translation>Enable this setpoint</translation>
    </message>
    <message>
        <source>Разр.</source>
        <translation>Enbl.</translation>
    </message>
    <message>
        <source>Запретить обработку текущей уставки</source>
        <translation>Disable this setpoint</translation>
    </message>
    <message>
        <source>Запр.</source>
        <translation>Disbl.</translation>
    </message>
    <message>
        <source>Стереть все уставки</source>
        <translation>Erase all setpoints</translation>
    </message>
    <message>
        <source>Стереть</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>Активировать / Деактивировать интеллектуальный режим в контроллере</source>
        <translation>Switch the controller&apos;s setpoint mode on / off</translation>
    </message>
    <message>
        <source>Актив.</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Режим срабатывания</source>
        <translation>Trip mode</translation>
    </message>
    <message>
        <source>Бит выходного порта</source>
        <translation>Output port bit</translation>
    </message>
    <message>
        <source>Действие над битом</source>
        <translation>Bit action</translation>
    </message>
    <message>
        <source>Срабатывание по превышению входным сигналом уставки.</source>
        <translation>Trips when the input rises above the setpoint.</translation>
    </message>
    <message>
        <source>Срабатывание если  входной сигнал ниже уставки.</source>
        <translation>Trips when the input falls below the setpoint.</translation>
    </message>
    <message>
        <source>Комбинация режимов 1 и 2 .</source>
        <translation>Modes 1 and 2 combined.</translation>
    </message>
    <message>
        <source> Уставка активна.</source>
        <translation> Setpoint enabled.</translation>
    </message>
    <message>
        <source>Установка режима срабатывания.</source>
        <translation>Trip mode.</translation>
    </message>
    <message>
        <source>Режим %1: </source>
        <translation>Mode %1: </translation>
    </message>
    <message>
        <source>Введено неправильное значение напряжения уставки!</source>
        <translation>Invalid setpoint voltage!</translation>
    </message>
    <message>
        <source>Деактив.</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>это папка, а не файл</source>
        <translation>it is a folder, not a file</translation>
    </message>
    <message>
        <source>это именованный канал (FIFO), а не файл</source>
        <translation>it is a named pipe (FIFO), not a file</translation>
    </message>
    <message>
        <source>это устройство, а не файл</source>
        <translation>it is a device, not a file</translation>
    </message>
    <message>
        <source>это сокет, а не файл</source>
        <translation>it is a socket, not a file</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Ошибка!</source>
        <translation>Error!</translation>
    </message>
    <message>
        <source>Файл настроек &quot;%1&quot; не прочитан: %2.
Программа запущена с настройками по умолчанию. Сохранение настроек в этом сеансе отключено, чтобы не затереть этот файл.</source>
        <translation>The settings file &quot;%1&quot; was not read: %2.
The program runs on default settings. Saving the settings is off in this session, so as not to overwrite that file.</translation>
    </message>
    <message>
        <source>%1 = %2 (по умолчанию %3)</source>
        <translation>%1 = %2 (default %3)</translation>
    </message>
    <message>
        <source>В файле настроек &quot;%1&quot; значения не являются числами:
%2
Для этих ключей взяты значения по умолчанию, остальные настройки загружены.</source>
        <translation>In the settings file &quot;%1&quot; these values are not numbers:
%2
These keys take their defaults; the other settings are loaded.</translation>
    </message>
    <message>
        <source>Настройки не сохранены: файл настроек &quot;%1&quot; не был прочитан при запуске, и в этом сеансе программа его не перезаписывает.</source>
        <translation>Settings not saved: the settings file &quot;%1&quot; was not read at start-up, and the program does not overwrite it in this session.</translation>
    </message>
    <message>
        <source>Не удалось сохранить настройки в файл &quot;%1&quot;: %2.
Файл на диске не изменен.</source>
        <translation>Could not save the settings to &quot;%1&quot;: %2.
The file on disk is unchanged.</translation>
    </message>
</context>
<context>
    <name>StatisticsWindow</name>
    <message>
        <source>Модуль не отвечает или неверный адрес! Тест остановлен!</source>
        <translation>No reply from the module, or wrong address! Test stopped!</translation>
    </message>
    <message>
        <source>Выключите-включите модуль и нажмите AnyKey! Ждем-с...</source>
        <translation>Power-cycle the module and press any key! Waiting...</translation>
    </message>
    <message>
        <source>ТЕСТ ЗАВЕРШЕН! </source>
        <translation>TEST FINISHED! </translation>
    </message>
    <message>
        <source>Чтение буфера клавиатуры (ENTER - конец теста клавиатуры, ESC - выход) : </source>
        <translation>Reading the keypad buffer (ENTER - end of the keypad test, ESC - quit) : </translation>
    </message>
    <message>
        <source>Сработал вачдог!</source>
        <translation>Watchdog tripped!</translation>
    </message>
    <message>
        <source>Статус в норме!</source>
        <translation>Status OK!</translation>
    </message>
    <message>
        <source>Активен,%1 ms</source>
        <translation>Active,%1 ms</translation>
    </message>
    <message>
        <source>Не активен,%1 ms</source>
        <translation>Not active,%1 ms</translation>
    </message>
    <message>
        <source>Чтение имени модуля: </source>
        <translation>Reading the module name: </translation>
    </message>
    <message>
        <source>Чтение версии микропрограммы модуля: </source>
        <translation>Reading the module firmware version: </translation>
    </message>
    <message>
        <source>Чтение серийного номера модуля: </source>
        <translation>Reading the module serial number: </translation>
    </message>
    <message>
        <source>Очистим дисплей : </source>
        <translation>Clearing the display : </translation>
    </message>
    <message>
        <source>Выводим на дисплей в строку 0: 01234567890QWERTYUIOP: </source>
        <translation>Writing to display line 0: 01234567890QWERTYUIOP: </translation>
    </message>
    <message>
        <source>Выводим на дисплей в строку 1: ASDFGHJKL:ZXCVBNM&lt;&gt;?: </source>
        <translation>Writing to display line 1: ASDFGHJKL:ZXCVBNM&lt;&gt;?: </translation>
    </message>
    <message>
        <source>Выводим на дисплей в строку 2: !@#$%^&amp;*()qwertyuiop: </source>
        <translation>Writing to display line 2: !@#$%^&amp;*()qwertyuiop: </translation>
    </message>
    <message>
        <source>Выводим на дисплей в строку 3: asdfghjkl;zxcvbnm,./</source>
        <translation>Writing to display line 3: asdfghjkl;zxcvbnm,./</translation>
    </message>
    <message>
        <source>Переключим кодовую страницу на CP1250 : </source>
        <translation>Switching the code page to CP1250 : </translation>
    </message>
    <message>
        <source>Выводим русские буквы в строку 0: ЙЦУКЕНГШЩЗХЪФЫВАПРОЛ</source>
        <translation>Writing Russian letters to line 0: ЙЦУКЕНГШЩЗХЪФЫВАПРОЛ</translation>
    </message>
    <message>
        <source>Выводим русские буквы в строку 1: ДЖЭЯЧСМИТЬБЮ,Ё!№;%:?</source>
        <translation>Writing Russian letters to line 1: ДЖЭЯЧСМИТЬБЮ,Ё!№;%:?</translation>
    </message>
    <message>
        <source>Выводим русские буквы в строку 2: йцукенгшщзхъфывапрол</source>
        <translation>Writing Russian letters to line 2: йцукенгшщзхъфывапрол</translation>
    </message>
    <message>
        <source>Выводим русские буквы в строку 3: джэячсмитьбю.ё/+_)(*</source>
        <translation>Writing Russian letters to line 3: джэячсмитьбю.ё/+_)(*</translation>
    </message>
    <message>
        <source>Установим украинские символы ЄєЇї : </source>
        <translation>Setting up the Ukrainian characters ЄєЇї : </translation>
    </message>
    <message>
        <source>Выводим украинские символы ЄєЇї : </source>
        <translation>Writing the Ukrainian characters ЄєЇї : </translation>
    </message>
    <message>
        <source>Переключим кодовую страницу на CP866 : </source>
        <translation>Switching the code page to CP866 : </translation>
    </message>
    <message>
        <source>Установим курсор в позицию   X=10 , Y=2 : </source>
        <translation>Setting the cursor to   X=10 , Y=2 : </translation>
    </message>
    <message>
        <source>Установим курсор в позицию   X=5 , Y=1 : </source>
        <translation>Setting the cursor to   X=5 , Y=1 : </translation>
    </message>
    <message>
        <source>Установим курсор в позицию   X=0 , Y=0 : </source>
        <translation>Setting the cursor to   X=0 , Y=0 : </translation>
    </message>
    <message>
        <source>Установим статический курсор : </source>
        <translation>Setting a steady cursor : </translation>
    </message>
    <message>
        <source>Установим мигающий курсор : </source>
        <translation>Setting a blinking cursor : </translation>
    </message>
    <message>
        <source>Выключим дисплей : </source>
        <translation>Switching the display off : </translation>
    </message>
    <message>
        <source>Включим дисплей : </source>
        <translation>Switching the display on : </translation>
    </message>
    <message>
        <source>Установим на дискретных выходах значение: - 0xFF </source>
        <translation>Setting the discrete outputs to: - 0xFF </translation>
    </message>
    <message>
        <source>Считаем дискретные входы :</source>
        <translation>Reading the discrete inputs :</translation>
    </message>
    <message>
        <source>Установим на дискретных выходах значение: - 0x00 </source>
        <translation>Setting the discrete outputs to: - 0x00 </translation>
    </message>
    <message>
        <source>Даем команду синхронизированной выборки </source>
        <translation>Sending the synchronized sampling command </translation>
    </message>
    <message>
        <source>Считаем данные синхронизированной выборки: </source>
        <translation>Reading the synchronized sample: </translation>
    </message>
    <message>
        <source>Считаем статус модуля: </source>
        <translation>Reading the module status: </translation>
    </message>
    <message>
        <source>Считаем статус и установки вачдога: </source>
        <translation>Reading the watchdog status and settings: </translation>
    </message>
    <message>
        <source>Установим  вачдог на 3 секунды : </source>
        <translation>Setting the watchdog to 3 seconds : </translation>
    </message>
    <message>
        <source>Посылаем команду сброса вачдога в течении 5 сек. </source>
        <translation>Sending the watchdog reset command for 5 s. </translation>
    </message>
    <message>
        <source>Останавливаем сброс вачдога и ожидаем в течении 5 сек. </source>
        <translation>Stopping the watchdog resets and waiting 5 s. </translation>
    </message>
    <message>
        <source>Сбрасываем статус модуля: </source>
        <translation>Resetting the module status: </translation>
    </message>
    <message>
        <source>Деактивируем вачдог  : </source>
        <translation>Disabling the watchdog  : </translation>
    </message>
    <message>
        <source>Помигаем подсветкой. </source>
        <translation>Blinking the backlight. </translation>
    </message>
    <message>
        <source>Включим режим плавного управления подсветкой. </source>
        <translation>Switching smooth backlight control on. </translation>
    </message>
    <message>
        <source>И теперь плавно..... </source>
        <translation>And now smoothly..... </translation>
    </message>
    <message>
        <source>Выключим режим плавного управления подсветкой. </source>
        <translation>Switching smooth backlight control off. </translation>
    </message>
    <message>
        <source>Помигаем светодиодом пользователя. </source>
        <translation>Blinking the user LED. </translation>
    </message>
    <message>
        <source>Попищим бузером. </source>
        <translation>Sounding the buzzer. </translation>
    </message>
    <message>
        <source>Шаг тестирования</source>
        <translation>Test step</translation>
    </message>
    <message>
        <source>Ответ</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>Статус</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Статистика</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Сохранить в файл...</source>
        <translation>Save to file...</translation>
    </message>
    <message>
        <source>Ошибок:</source>
        <translation>Errors:</translation>
    </message>
    <message>
        <source>Сохранить список шагов</source>
        <translation>Save the step list</translation>
    </message>
    <message>
        <source>Не удалось записать файл </source>
        <translation>Could not write the file </translation>
    </message>
</context>
<context>
    <name>SuccessMark</name>
    <message>
        <source>Успешно</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>TerminalBox</name>
    <message>
        <source>Введите команду!</source>
        <translation>Enter a command!</translation>
    </message>
    <message>
        <source>В команде допустимы только символы ASCII!</source>
        <translation>Only ASCII characters are allowed in a command!</translation>
    </message>
    <message>
        <source>Команда не помещается в буфер посылки: не более %1 символов!</source>
        <translation>The command does not fit the send buffer: %1 characters at most!</translation>
    </message>
    <message>
        <source>Мини терминалка (ASCII)</source>
        <translation>Terminal (ASCII)</translation>
    </message>
    <message>
        <source>Enter - послать, стрелки вверх/вниз - ранее посланные команды</source>
        <translation>Enter - send, up/down arrows - commands sent before</translation>
    </message>
    <message>
        <source>Посл</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Очист.</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Циклически</source>
        <translation>Cyclic</translation>
    </message>
    <message>
        <source>Очищать перед посылкой</source>
        <translation>Clear before sending</translation>
    </message>
    <message>
        <source>Показывать ответ и в шестнадцатеричном виде</source>
        <translation>Show the reply in hex too</translation>
    </message>
    <message>
        <source>Журнал терминала</source>
        <translation>Terminal log</translation>
    </message>
    <message>
        <source>Команда</source>
        <translation>Command</translation>
    </message>
</context>
<context>
    <name>TracePipe</name>
    <message>
        <source>Монитор шины выключен: MODPROTO_TRACE уже задана (%1)</source>
        <translation>Bus monitor off: MODPROTO_TRACE is already set (%1)</translation>
    </message>
    <message>
        <source>Монитор шины выключен: не удалось создать канал</source>
        <translation>Bus monitor off: could not create the pipe</translation>
    </message>
</context>
<context>
    <name>TrafficModel</name>
    <message>
        <source>Время, мс</source>
        <translation>Time, ms</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Напр.</source>
        <translation>Dir.</translation>
    </message>
    <message>
        <source>Байты</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>Текст</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Разбор</source>
        <translation>Decoded</translation>
    </message>
</context>
<context>
    <name>UpDown</name>
    <message>
        <source>Увеличить</source>
        <translation>Increase</translation>
    </message>
    <message>
        <source>Уменьшить</source>
        <translation>Decrease</translation>
    </message>
</context>
<context>
    <name>XYPlot</name>
    <message>
        <source>Время = %1 млс
Ампл. = %2 кГц</source>
        <translation>Time = %1 ms
Ampl. = %2 kHz</translation>
    </message>
</context>
</TS>
