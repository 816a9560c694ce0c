/*
 * Carries file lists from a later start to the running program over a local socket. Both sides
 * derive the same socket path from server_name. hand_over connects and writes one QDataStream
 * message: the magic number, then the absolute paths. It then waits for the acknowledgement. On
 * the listening side, each accepted connection is read by _read, which replies with the
 * acknowledgement before emitting files_received. A hand-over can only reach a program after its
 * listen has succeeded.
 */
#include "app/InstanceChannel.h"

#include "startup/Folders.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace zarn {

namespace {

// Leads every message; _read aborts any connection whose first value differs.
constexpr quint32 MAGIC = 0x5a324e31;  // "Z2N1"
// A hand-over names at most a few thousand paths; anything larger is no hand-over.
constexpr qint64 MAX_MESSAGE_BYTES = 16 * 1024 * 1024;
constexpr char ACK[] = "ok\n";

}  // namespace

QString InstanceChannel::server_name()
{
    const QByteArray prefs =
        QFile::encodeName(QFileInfo(QString::fromStdString(PREFS_FILE().string())).absoluteFilePath());
    // The first 16 hex digits of the SHA-256 of the absolute, file-system-encoded preferences
    // path, so the same preferences file always yields the same socket name.
    const QString key =
        QString::fromLatin1(QCryptographicHash::hash(prefs, QCryptographicHash::Sha256).toHex().left(16));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // With no runtime folder reported, the temporary folder holds the socket instead.
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("zarn2nd-%1.sock").arg(key));
}

bool InstanceChannel::hand_over(const QStringList& files, int timeout_ms)
{
    QLocalSocket socket;
    socket.connectToServer(server_name());
    if (!socket.waitForConnected(timeout_ms))
        return false;
    QStringList absolute;
    for (const QString& file : files)
        absolute << QFileInfo(file).absoluteFilePath();
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << MAGIC << absolute;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeout_ms))
        return false;
    // Taken once the running program says so; one that hangs is no hand-over.
    while (socket.bytesAvailable() < qint64(sizeof ACK - 1))
        if (!socket.waitForReadyRead(timeout_ms))
            return false;
    // Only the start of the reply is compared, so it counts when it begins with the
    // acknowledgement.
    return socket.readAll().startsWith(ACK);
}

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent), _server(new QLocalServer(this))
{
    // Restricts who may connect to the socket to the current user.
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = _server->nextPendingConnection()) {
            // Each socket deletes itself once the peer disconnects; readyRead may fire several
            // times for one message, and _read is tried each time.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { _read(socket); });
        }
    });
}

bool InstanceChannel::listen()
{
    const QString name = server_name();
    if (_server->listen(name))
        return true;
    // Nobody answered before this was called: what is there is left from a program
    // that ended.
    QLocalServer::removeServer(name);
    return _server->listen(name);
}

bool InstanceChannel::listening() const
{
    return _server->isListening();
}

void InstanceChannel::_read(QLocalSocket* socket)
{
    // An oversized message is refused by cutting the connection, not read.
    if (socket->bytesAvailable() > MAX_MESSAGE_BYTES) {
        socket->abort();
        return;
    }
    QDataStream in(socket);
    // The transaction rolls the stream back when the data is incomplete, so a partial message
    // stays buffered for the next readyRead.
    in.startTransaction();
    quint32 magic = 0;
    QStringList files;
    in >> magic >> files;
    if (!in.commitTransaction())
        return;  // the rest is still on its way
    if (magic != MAGIC) {
        socket->abort();
        return;
    }
    // The acknowledgement goes out before the signal, so the waiting hand_over does not also wait
    // for the files to be opened.
    socket->write(ACK);
    socket->flush();
    emit files_received(files);
}

}  // namespace zarn
