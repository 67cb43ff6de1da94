#pragma once
#include <QString>

// The file next to the program that holds the FTP account of the demonstration hosting host,
// written by the build from its cache options HEMUSHOP_DEMO_FTP_USER and
// HEMUSHOP_DEMO_FTP_PASSWORD. Two lines, "user=" and "password=" each followed by the value to
// the end of the line. The values are settings of the program, never shown or logged.
namespace DemoAccountFile {

// "demo-ftp.conf" in the program's folder.
QString Path();

// Reads the file into App::DemoFtpUser and App::DemoFtpPassword. A missing or unreadable file
// leaves both empty; lines of other keys are passed over. False when the file could not be read.
bool Read();

} // namespace DemoAccountFile
