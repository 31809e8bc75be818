#pragma once
// The base of every object that a collection can own or a stream can load and store.

namespace objects {

// Destroyed through its virtual destructor. Streams find an object's type number from its
// dynamic type, so every stored class is polymorphic through this base.
class Object {
 public:
  virtual ~Object() = default;
};

}  // namespace objects
