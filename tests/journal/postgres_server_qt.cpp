/*
 * Runs a throwaway PostgreSQL cluster through the installed initdb and pg_ctl. The constructor
 * finds the binaries, makes the folder, creates the cluster and starts it; a step that fails
 * leaves its reason in problem_ and ends construction, so callers check problem() before they use
 * url(). Every command goes through run(), which changes to the postgres user when the test runs
 * as root. Stopping and starting reuse the same data folder and options(), so the address stays
 * valid throughout.
 */
#include "postgres_server.h"

#include <QDir>
#include <QProcess>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The newest server of the system's package, e.g. /usr/lib/postgresql/15/bin.
QString serverBinaries()
{
    QDir root("/usr/lib/postgresql");
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, so 15 comes before 9, which text order would reverse. A name that is no
    // whole number, such as "9.6", counts as 0 and goes last.
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString bin = root.filePath(v + "/bin");
        if (QFile::exists(bin + "/initdb") && QFile::exists(bin + "/pg_ctl") && QFile::exists(bin + "/postgres"))
            return bin;
    }
    return {};
}

} // namespace

PostgresServer::PostgresServer(bool durable) : durable_(durable)
{
    bin_ = serverBinaries();
    if (bin_.isEmpty()) {
        absent_ = true;
        problem_ = "PostgreSQL server binaries (initdb, pg_ctl from the postgresql package) are not installed";
        return;
    }
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/sot-pg-XXXXXX");
    if (!dir_->isValid()) {
        problem_ = "cannot make a temporary folder";
        return;
    }
    if (::geteuid() == 0) {
        const passwd* pw = ::getpwnam("postgres");
        if (pw == nullptr) {
            problem_ = "running as root and there is no \"postgres\" user to run the server as";
            return;
        }
        uid_ = static_cast<int>(pw->pw_uid);
        gid_ = static_cast<int>(pw->pw_gid);
        if (::chown(dir_->path().toLocal8Bit().constData(), pw->pw_uid, pw->pw_gid) != 0) {
            problem_ = "cannot hand the temporary folder to the postgres user";
            return;
        }
    }
    ::chmod(dir_->path().toLocal8Bit().constData(), 0700);
    const QString data = dir_->filePath("data");
    // The superuser is named journal, the user that url() connects as. No password is asked for;
    // the folder's 0700 mode keeps other users from the socket.
    if (!run(bin_ + "/initdb", {"-D", data, "-A", "trust", "-U", "journal", "-E", "UTF8", "--locale=C", "--no-sync"},
             60000))
        return;
    // pg_ctl itself waits up to 30 seconds; the longer limit outside leaves it time to report its
    // own failure.
    if (!run(bin_ + "/pg_ctl", {"-D", data, "-o", options(), "-l", dir_->filePath("server.log"), "-w", "-t", "30", "start"},
             40000))
        return;
    started_ = true;
}

PostgresServer::~PostgresServer()
{
    // An immediate stop skips the final checkpoint, which is fine for data about to be deleted.
    // The folder is a member and goes only after this body, when the server has ended.
    if (started_) run(bin_ + "/pg_ctl", {"-D", dir_->filePath("data"), "-m", "immediate", "-w", "stop"}, 20000);
    // The folder belongs to the server's user now; root removes it all the same.
}

bool PostgresServer::run(const QString& program, const QStringList& args, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(dir_->path());
    if (uid_ >= 0) {
        const uid_t uid = static_cast<uid_t>(uid_);
        const gid_t gid = static_cast<gid_t>(gid_);
        p.setChildProcessModifier([uid, gid] {
            // The order matters: once setuid has given up root, the groups could no longer be
            // changed. This runs in the child before the program starts, and a failure ends it
            // with a code that run() reports.
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(126);
        });
    }
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        problem_ = QFileInfo(program).fileName() + " failed: " + QString::fromLocal8Bit(p.readAll()).trimmed();
        QFile log(dir_->filePath("server.log"));
        if (log.open(QIODevice::ReadOnly)) problem_ += "\n" + QString::fromLocal8Bit(log.readAll());
        return false;
    }
    return true;
}

// A socket in the folder and no TCP at all: nothing outside this test can reach it.
QString PostgresServer::options() const
{
    // Without TCP the port only forms part of the socket's file name, so servers in different
    // folders do not collide.
    return "-k " + dir_->path() + " -c listen_addresses= -p 5432" + (durable_ ? "" : " -c fsync=off");
}

bool PostgresServer::restart()
{
    return run(bin_ + "/pg_ctl", {"-D", dir_->filePath("data"), "-o", options(), "-l", dir_->filePath("server.log"),
                                  "-m", "fast", "-w", "-t", "30", "restart"},
               40000);
}

bool PostgresServer::stop()
{
    // A fast stop disconnects clients but writes everything out, so start() finds the data
    // complete.
    return run(bin_ + "/pg_ctl", {"-D", dir_->filePath("data"), "-m", "fast", "-w", "-t", "30", "stop"}, 40000);
}

bool PostgresServer::start()
{
    return run(bin_ + "/pg_ctl", {"-D", dir_->filePath("data"), "-o", options(), "-l", dir_->filePath("server.log"),
                                  "-w", "-t", "30", "start"},
               40000);
}

QString PostgresServer::url() const
{
    // A host that is a path means the folder of the socket; the database "postgres" exists in
    // every new cluster.
    return "postgresql:///postgres?host=" + dir_->path() + "&port=5432&user=journal";
}
