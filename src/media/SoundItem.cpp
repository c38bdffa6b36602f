/*
 * Defines the virtual destructor, so deleting through a base pointer destroys the backend's item.
 */
#include "media/SoundItem.h"

TSoundItem::~TSoundItem() = default;
