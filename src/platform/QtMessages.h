#pragma once
#include <QString>

// What Qt and the program write to the error output (warnings, such as the one of an address
// that no browser could open). An address can carry an account and its password ("http://user:
// password@host/"); they are never written out: every message goes out without them, the rest of
// the address and of the message as it was.
namespace QtMessages {

// Routes every message through the filter below before it goes where it went before (the error
// output, unless something else had taken the messages). Installing it again changes nothing.
void install();

// The text with the account and password taken out of every address in it: what follows a
// scheme's "://" up to the last "@" before the address's host ends (at "/", "?", "#", a double
// quote, "<", ">", a line break or the end of the text). Other texts come back unchanged.
QString withoutAccounts(const QString& text);

} // namespace QtMessages
