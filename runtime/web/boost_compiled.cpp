// The compiled parts of Boost.Asio and Boost.Beast, built once for the whole
// system: every file that includes them sees BOOST_ASIO_SEPARATE_COMPILATION and
// BOOST_BEAST_SEPARATE_COMPILATION and takes these definitions from here.
// Under UndefinedBehaviorSanitizer GCC 12 sees a maybe-uninitialized optional in
// Beast's HTTP parser through inlining, past the system-header silence; the
// warning is about Boost's code, not ours.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
