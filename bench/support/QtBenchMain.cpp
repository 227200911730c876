// The main of the benchmark programs that show widgets: an offscreen application (unless the
// caller chose a platform) with the host's application object, then every benchmark asked for.
#include <qnlib/Application.h>

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qnlib::Application::create();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete qnlib::Application::instance();
    return 0;
}
