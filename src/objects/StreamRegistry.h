#pragma once
// Stream type registration: which 16-bit type number an object is stored under, how an object
// of that number is loaded, and how an object of a registered class stores its fields.
//
// Stored form of an object (Stream::Put / Stream::Get): its 16-bit type number, then its fields
// as the class's Store writes them. Type number 0 is the null object and has no fields.
//
// A class T takes part by providing either or both of
//   static std::unique_ptr<T> Load(Stream& s);  // reads the fields (not the type number)
//   void Store(Stream& s) const;                // writes the fields (not the type number)
// and registering once at start-up:
//   objects::RegisterType<T>(objects::DialogStreamId);
// A loader reads nested objects (a group's subviews) with s.Get<View>() on the same stream.
// It returns null when it cannot build its object (memory); on stream errors it may return
// anything, Get discards it. Loops over counts read from the stream must end as soon as
// s.Status is not stOk, and counts must be checked against what the object can hold.
// Store writes nested objects with s.Put(child).
//
// The store side is keyed by the exact dynamic type (typeid): a derived class that is not
// registered itself is refused with stPutError instead of being stored as its base.
#include <cstdint>
#include <memory>
#include <typeinfo>

#include "objects/Object.h"

namespace objects {

class Stream;

// The fixed type numbers of the stored resource data.
inline constexpr std::uint16_t FrameStreamId = 2;
inline constexpr std::uint16_t DialogStreamId = 10;
inline constexpr std::uint16_t ButtonStreamId = 12;
inline constexpr std::uint16_t StaticTextStreamId = 17;
inline constexpr std::uint16_t StringListStreamId = 52;

using LoadFunction = std::unique_ptr<Object> (*)(Stream& s);
using StoreFunction = void (*)(const Object& obj, Stream& s);

struct StreamType {
  std::uint16_t Id = 0;                  // the type number, never 0
  const std::type_info* Type = nullptr;  // the class that Store belongs to; null: load only
  LoadFunction Load = nullptr;           // null: objects of this number cannot be loaded
  StoreFunction Store = nullptr;         // null: objects of Type cannot be stored
};

// Adds a registration. Registering the same thing again is harmless and gives true. False,
// and nothing changes, when Id is 0, when Id already has a different loader, or when Type is
// already registered under another number or with another store function. Several classes may
// share a number when only one of them loads (a writer class stored in a reader's layout).
[[nodiscard]] bool RegisterStreamType(const StreamType& type);

// The loader of type number Id, or null.
[[nodiscard]] LoadFunction FindLoader(std::uint16_t id);

// The registration whose class is exactly Type and which can store, or null.
[[nodiscard]] const StreamType* FindStorer(const std::type_info& type);

namespace detail {
template <class T>
std::unique_ptr<Object> LoadAs(Stream& s) {
  return T::Load(s);
}
template <class T>
void StoreAs(const Object& obj, Stream& s) {
  static_cast<const T&>(obj).Store(s);
}
}  // namespace detail

// The registration of class T under Id, from T::Load and T::Store where T has them.
template <class T>
[[nodiscard]] StreamType StreamTypeOf(std::uint16_t id) {
  StreamType type;
  type.Id = id;
  if constexpr (requires(Stream & s) { T::Load(s); }) type.Load = &detail::LoadAs<T>;
  if constexpr (requires(const T& t, Stream& s) { t.Store(s); }) {
    type.Type = &typeid(T);
    type.Store = &detail::StoreAs<T>;
  }
  return type;
}

template <class T>
[[nodiscard]] bool RegisterType(std::uint16_t id) {
  return RegisterStreamType(StreamTypeOf<T>(id));
}

}  // namespace objects
