/*
 * Fixed texts whose line ends are written out in the literals. The console texts use CR LF pairs,
 * while the About box text separates its lines with CR alone. The sv suffix takes each length from
 * the literal, so the closing zero is not counted.
 */
#include "viewer/ViewerTexts.h"

using namespace std::string_view_literals;

namespace viewer {

// The header's extern declaration has to come first: a const at namespace scope is otherwise
// private to its own file and could not be linked from others.
const std::string_view HelpText =
    "\r"
    "Velomar 1.0\r\n"
    "Zorvath Documentation Viewer/Printer\r\n"
    "Copyright (c) 1996 Zorvath Software Ltd.  All rights reserved.\r\n"
    "Written by the Zorvath documentation tools team.\r\n"
    "Usage:  Velomar </b=path> </l=port> </p=path> </h> </?>\r\n"
    "\r\n"
    "  /b=path      Path is the valid DOS path to a book file.\r\n"
    "               Starts Velomar with the specified book opened.\r\n"
    "\r\n"
    "  /l=port      Port is the port to which output is sent.\r\n"
    "               Version 1.0 supports printing to LPT1, LPT2, and LPT3.\r\n"
    "\r\n"
    "  /p=path      Path is the valid DOS path to a book file to print.\r\n"
    "               The /p parameter is the same as the /b parameter,\r\n"
    "               except the book is also printed in its entirety.\r\n"
    "\r\n"
    "  /h or /?     Show this help screen.\r\n"sv;

const std::string_view GoodbyeText =
    "\r\n"
    "Thank you for using Velomar from Zorvath!  We can be reached at:\r\n"
    "\r\n"
    "   Zorvath Software Ltd.\r\n"
    "   1432 Harbour View Road, Suite 7\r\n"
    "   Portland, OR 97209\r\n"
    "\r\n"
    "Visit our web site for news and updates: http://www.zorvath.example/\r\n"
    "\r\n"
    "Electronic mail: support@zorvath.example\r\n"sv;

const std::string_view StartupFailureText = "Error initializing critical program data.\r\n"sv;

// Each \x03 is a literal of its own because a hex escape swallows every hex digit after it: joined
// to "by" it would read as \x03b.
const std::string_view AboutText =
    "\x03"
    "Velomar Documentation Viewer/Editor\r"
    "\x03"
    "by\r"
    "\x03"
    "Zorvath Software Ltd.\r"
    "\x03"
    "(c) 1996. All rights reserved.\r"
    "\x03"
    "\r"
    "\x03"
    "Visit our web site for updates\r"
    "\x03"
    "and new books for Velomar:\r"
    "\x03"
    "\r"
    "\x03"
    "http://www.zorvath.example/\r"
    "\x03"
    "ftp://ftp.zorvath.example/pub/velomar"sv;

}  // namespace viewer
