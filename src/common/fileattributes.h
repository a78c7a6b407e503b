#pragma once

// Gives the open file `to` exactly the extended attributes of the file at
// `from`: its access ACL ("system.posix_acl_access") and "user." attributes
// among them; one `to` has that `from` lacks (an ACL taken from the
// folder's default) is removed. False when one could not be read, set or
// removed; `to` may then hold some of them.
bool CopyExtendedAttributes(const char* from, int to);
