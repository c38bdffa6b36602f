/*
 * Deep-copies vectors of owned handles, so source and target never share a pointer.
 */
#include "data/ObjectVector.h"

#include <memory>

#include "data/OrvaneObject.h"

void ObjectVectorAppendCopy(TObjectVector& vector, const TOrvaneObject& handle)
{
    // Held by unique_ptr until push_back succeeds, so a throwing reallocation leaks nothing.
    auto copy = std::make_unique<TOrvaneObject>(handle);
    vector.push_back(copy.get());
    copy.release();
}

void ObjectVectorAssign(TObjectVector& vector, const TObjectVector& source)
{
    // Clearing first would delete the very handles about to be copied.
    if (&vector == &source) {
        return;
    }
    OwnedPointerVectorClear(vector);
    vector.reserve(source.size());
    for (const TOrvaneObject* handle : source) {
        if (handle != nullptr) {
            ObjectVectorAppendCopy(vector, *handle);
        } else {
            vector.push_back(new TOrvaneObject());
        }
    }
}
