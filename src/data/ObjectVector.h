// Vectors of owned handles: every list operation of the data model fills a vector of pointers to
// heap handles, and whoever holds the vector owns the handles and deletes them with the helpers
// below. Handles register their own address in their record, so they live on the heap and the
// vector moves only pointers. Main thread only, like the records.
#pragma once

#include <cstddef>
#include <vector>

class TOrvaneObject;

using TObjectVector = std::vector<TOrvaneObject*>;

// Appends a new heap handle on the record the given handle refers to.
void ObjectVectorAppendCopy(TObjectVector& vector, const TOrvaneObject& handle);
// Deletes the handles of the vector and fills it with copies of the source's handles.
void ObjectVectorAssign(TObjectVector& vector, const TObjectVector& source);

// Deletes every element and empties the vector.
template <typename T> void OwnedPointerVectorClear(std::vector<T*>& vector)
{
    for (T* element : vector) {
        delete element;
    }
    vector.clear();
}

// Deletes and removes the last element; nothing for an empty vector.
template <typename T> void OwnedPointerVectorPopBack(std::vector<T*>& vector)
{
    if (!vector.empty()) {
        delete vector.back();
        vector.pop_back();
    }
}

// Deletes and removes the element at the position; nothing for a position past the end.
template <typename T> void OwnedPointerVectorErase(std::vector<T*>& vector, size_t position)
{
    if (position < vector.size()) {
        delete vector[position];
        vector.erase(vector.begin() + static_cast<std::ptrdiff_t>(position));
    }
}
