// Prints the app's setup SQL (all four blocks, as the setup guide copies them), so that the local
// stack applies exactly the text users run.
#include "sync/supabase/SupabaseSetupSql.h"

#include <QTextStream>

int main() {
    QTextStream(stdout) << quillet::supabaseSetupSql::full() << '\n';
    return 0;
}
