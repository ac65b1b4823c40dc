// The compiled parts of Boost.Asio and Boost.Beast, built once for the whole
// system: every file that includes them sees BOOST_ASIO_SEPARATE_COMPILATION and
// BOOST_BEAST_SEPARATE_COMPILATION and takes these definitions from here.
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
