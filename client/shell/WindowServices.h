// Joins the window bases to the units that serve them: find, filter, printing, the left tree,
// the reference check, the print settings file and the opening stock after a goods import.
#pragma once

namespace qz::client {

class TData;
class TNetCardInfo;

void InstallWindowServices(TNetCardInfo& context, TData& data);

}  // namespace qz::client
