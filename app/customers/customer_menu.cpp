#include "app/customers/customers.h"

namespace app::customers {

void customer_menu() {}

}  // namespace app::customers
