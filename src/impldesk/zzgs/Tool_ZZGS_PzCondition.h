#pragma once

// Edits the description and execution condition of voucher Pzh of a formula; true when the user
// confirmed and the texts were saved.
bool EditZZGSPzCondition(int FundID, int ItemID, int Pzh);
