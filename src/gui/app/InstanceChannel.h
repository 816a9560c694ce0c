#pragma once
// One running program per user and set of folders. The first program listens on a
// per-user local socket; a later start hands the files named on its command line to
// it (made absolute, so they mean what they meant where the later start ran) and
// ends, and the running program opens them in tabs and comes to the front. With no
// program listening, the later start becomes the running one.
//
// The socket lives in the user's runtime folder (private to the user) and is named
// after the preferences file, so that a development run and an installed run, each
// with its own folders, stay apart.

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace zarn {

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // The socket's full path for the folders in force.
    static QString server_name();
    // Hands the files to a running program and waits for it to take them; true when
    // it did (an empty list just brings it to the front).
    static bool hand_over(const QStringList& files, int timeout_ms = 5000);

    explicit InstanceChannel(QObject* parent = nullptr);
    // Starts listening (removing a socket a program that ended left behind); false
    // when the socket cannot be made, and the program runs on without it.
    bool listen();
    bool listening() const;

signals:
    // Files a later start handed over (possibly none: come to the front).
    void files_received(const QStringList& files);

private:
    void _read(QLocalSocket* socket);

    QLocalServer* _server = nullptr;
};

}  // namespace zarn
