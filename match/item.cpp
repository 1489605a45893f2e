/*
 * Recognises a striped piece by CurrentType alone; a pending NextType does not count.
 */
#include "match/item.h"

namespace mirlobo {

bool Item::IsExtraItem() const {
    return CurrentType == ItemsTypes::VERTICAL_STRIPPED || CurrentType == ItemsTypes::HORIZONTAL_STRIPPED;
}

}  // namespace mirlobo
