#pragma once
// The framework stands on two layers: the terminal (drivers, events, keys, screen cells) and the
// objects (streams, collections, resources). Each keeps a namespace of its own and never names
// tv; this header makes their names reachable through tv as well, so framework code and its users
// write tv::Rect or tv::MemoryStream beside tv::View. Every framework header that includes a
// terminal or objects header includes this one.
namespace terminal {}
namespace objects {}

namespace tv {
using namespace terminal;
using namespace objects;
}  // namespace tv
