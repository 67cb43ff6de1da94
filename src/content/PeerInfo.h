#pragma once
#include <QList>
#include <QString>

// What the message window knows of the counterpart on one of its sockets.
struct PeerInfo {
    qint64 QyxxId = 0;   // enterprise id of the counterpart; 0 = none
    QString QyxxName;    // its name; empty = the row is not in use
    QString Address;     // host to connect to, or the remote host of an accepted connection
    int Port = 0;        // remote port
    bool Online = false; // whether the socket of the row is connected (as last looked at)
};

// The message window's peer table, indexed like its sockets: row 0 is the target of the
// outgoing connection, row 1 belongs to the listener, rows 2 on to accepted connections. It
// lives as long as the program: a reloaded window keeps rows 0 and 1.
extern QList<PeerInfo> Peers;
