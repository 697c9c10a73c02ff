#include "comprehensive_test.h"

#include "connection.h"
#include "gauge.h"
#include "module_selection.h"
#include "module_selector.h"
#include "panels/module_call.h"
#include "panels/page_context.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

THmiComprehensiveTest::THmiComprehensiveTest(const PageContext& context, const TModuleCall& link,
                                             PanelState& state, QWidget* parent)
    : QGroupBox(QStringLiteral("Комплексный тест модуля"), parent), context_(context), link_(link),
      state_(state) {
    setObjectName(QStringLiteral("comprehensiveTestBox"));
    startButton_ = new QPushButton(QStringLiteral("Старт"), this);
    startButton_->setObjectName(QStringLiteral("comprehensiveTestStartButton"));
    gauge_ = new TGauge(QStringLiteral("comprehensiveTestGauge"), Qt::blue, this);
    gauge_->setFixedSize(153, 17);
    gauge_->setMaxValue(43);
    auto* row = new QHBoxLayout(this);
    row->addWidget(startButton_);
    row->addWidget(gauge_);
    row->addStretch();

    connect(startButton_, &QPushButton::clicked, this, &THmiComprehensiveTest::runTest);
    // Steps on a closed line or in another protocol would all fail: the run ends.
    connect(&link_.line(), &Connection::aboutToClose, this, &THmiComprehensiveTest::stop);
}

THmiComprehensiveTest::~THmiComprehensiveTest() {
    stop();
}

void THmiComprehensiveTest::setPauseLengthForTest(TPanelTestRun::PauseLength pauseLength) {
    pauseLength_ = std::move(pauseLength);
}

void THmiComprehensiveTest::stop() {
    if (run_) run_->stop();
}

void THmiComprehensiveTest::runTest() {
    TFStat* statistics = context_.shared.statisticsWindow;
    if (run_ || !statistics) return;
    Connection& line = link_.line();
    if (!line.beginRun(this)) return; // another run holds the line

    // The button stays off while the run processes messages: no second run.
    startButton_->setEnabled(false);
    TPanelTestRun run({link_, state_, *statistics, *gauge_, line.protocol() == Connection::Modbus,
                       context_.generalModule.checksum(), pauseLength_});
    run_ = &run;
    const QPointer<THmiComprehensiveTest> alive(this);
    run.run();
    if (!alive) return;
    run_ = nullptr;
    startButton_->setEnabled(true);
    line.endRun(this);
}
