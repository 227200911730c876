# Installation: the plug-in, implhost, the host libraries, the SDK headers and the ImplDeskHostSdk package.
# (Completed with the reference host.)
