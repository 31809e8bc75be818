#pragma once
// The root of the container classes (a framework object, destroyed through its virtual
// destructor): the item count and the sticky status word through which every operation reports
// trouble. Items are untyped pointers; what they point to belongs to
// the concrete container. No operation throws.
#include <cstdint>

#include "objects/Collection.h"
#include "objects/Stream.h"

namespace containers {

// Values of Status. Positive values only mark the end of a walk; negative ones are errors and
// block further work until ClearError.
enum ContainerStatus : std::int16_t {
  coOk = 0,
  coBeforeFirst = 1,  // a backward walk passed the first item
  coAfterLast = 2,    // a forward walk passed the last item
  coIndexError = -1,  // index out of range
  coOverflow = -2,    // the container is full and may not grow
  coInitError = -3,   // the container cannot be constructed
  coNoMemory = -5,    // not enough memory
};

class Container : public objects::Object {
 public:
  ~Container() override = default;
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  [[nodiscard]] std::int16_t Status() const { return status_; }
  [[nodiscard]] std::int32_t Count() const { return count_; }

  // Records an error code in Status. Info points at the value that caused it (an index, a
  // limit, the status word or an item size) and is valid only during the call; descendants may
  // override Error to react to every error in one place.
  virtual void Error(std::int16_t code, const void* info);
  void ClearError() { status_ = coOk; }

  // Hands back an item obtained through At or a walk once the holder has finished looking at
  // it. Does nothing here.
  virtual void ReleaseItem(void* item);
  // Disposes of what an item owns.
  virtual void FreeItem(void* item) = 0;
  // Reads one item from S; null when it cannot be made.
  [[nodiscard]] virtual void* GetItem(objects::Stream& s) = 0;
  virtual void PutItem(objects::Stream& s, void* item) = 0;
  // Removes every item without freeing it.
  [[nodiscard]] virtual bool DeleteAll() = 0;
  // Removes what the container considers empty; does nothing here. Returns Status >= 0.
  [[nodiscard]] virtual bool Pack();

 protected:
  Container() = default;

  std::int16_t status_ = coOk;
  std::int32_t count_ = 0;
};

}  // namespace containers
