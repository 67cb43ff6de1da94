/*
 * Holds the program-wide peer table that the message window indexes like its sockets.
 */
#include "content/PeerInfo.h"

QList<PeerInfo> Peers;
