// SPDX-License-Identifier: GPL-3.0-or-later
#include "comprehensive_test.h"

#include "controls/gauge.h"
#include "controls/module_selector.h"
#include "line/connection.h"
#include "line/line_run.h"
#include "line/module_selection.h"
#include "panels/module_call.h"
#include "panels/page_context.h"
#include "retranslation.h"

#include <QHBoxLayout>
#include <QPushButton>

// The line run is given this box as its line owner, so the main line stays held for the whole
// scripted test. The gauge's maximum is set here once, and the script moves its progress.
HmiComprehensiveTest::HmiComprehensiveTest(const PageContext& context, const ModuleCall& link,
                                           PanelState& state, QWidget* parent)
    : QGroupBox(parent), context_(context), link_(link), state_(state),
      run_(new LineRun(context.connection, context.poller, this, this)) {
    setObjectName(QStringLiteral("comprehensiveTestBox"));
    startButton_ = new QPushButton(this);
    startButton_->setObjectName(QStringLiteral("comprehensiveTestStartButton"));
    gauge_ = new Gauge(QStringLiteral("comprehensiveTestGauge"), Qt::blue, this);
    gauge_->setFixedSize(153, 17);
    gauge_->setMaxValue(43);
    retranslate(this, [this] {
        setTitle(tr("Комплексный тест модуля"));
        startButton_->setText(tr("Старт"));
    });
    auto* row = new QHBoxLayout(this);
    row->addWidget(startButton_);
    row->addWidget(gauge_);
    row->addStretch();

    connect(startButton_, &QPushButton::clicked, this, &HmiComprehensiveTest::runTest);
    // Runs whenever the run ends, whether through stop(), the line closing or the window closing,
    // so the button comes back however the test stopped.
    connect(run_, &LineRun::ended, this, [this] { startButton_->setEnabled(true); });
}

HmiComprehensiveTest::~HmiComprehensiveTest() = default;

bool HmiComprehensiveTest::isRunning() const {
    return run_->isRunning();
}

void HmiComprehensiveTest::setPauseLengthForTest(PanelTestRun::PauseLength pauseLength) {
    pauseLength_ = std::move(pauseLength);
}

void HmiComprehensiveTest::stop() {
    run_->stop();
}

void HmiComprehensiveTest::runTest() {
    StatisticsWindow* statistics = context_.shared.statisticsWindow;
    // Without a statistics window nothing starts, because the script's Setup binds a reference to
    // it.
    if (isRunning() || !statistics) return;
    const Connection& line = link_.line();
    // Replacing script_ destroys the previous run's script. The isRunning() check above ensures
    // that run has already ended. The Modbus flag, the general module's checksum and the pause
    // length are fixed for this run when it is built.
    script_ = std::make_unique<PanelTestRun>(
        PanelTestRun::Setup{link_, state_, *statistics, *gauge_,
                            line.protocol() == Connection::Modbus,
                            context_.generalModule.checksum(), pauseLength_},
        *run_);
    if (!script_->start()) return; // another run holds the line
    // Off until the run ends: no second run.
    startButton_->setEnabled(false);
}
