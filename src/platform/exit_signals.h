// SIGTERM, SIGINT and SIGHUP turned into an ordinary request on the event
// loop, so that a program told to stop ends through its clean exit (the
// lock reverted, the run's journal kept) instead of dying where it stands.
#pragma once
#include <QObject>

class QSocketNotifier;

class ExitSignals : public QObject {
    Q_OBJECT
public:
    explicit ExitSignals(QObject* parent = nullptr);
    ~ExitSignals() override;

signals:
    void requested(int signal);

private:
    void readSignal();
    QSocketNotifier* notifier_ = nullptr;
};
