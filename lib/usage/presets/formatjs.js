'use strict';
// FormatJS and react-intl: the `id` of message descriptors given to `formatMessage`,
// `intl.formatMessage`, `defineMessages` and `defineMessage`, and of `<FormattedMessage id>`.
// A descriptor passed by name (`formatMessage(messages.hello)`) is read where it is defined.
module.exports = {
  calls: [
    ['formatMessage', 'id'], ['intl.formatMessage', 'id'], ['this.props.intl.formatMessage', 'id'],
    ['defineMessages', 'id'], ['defineMessage', 'id'],
  ],
  attributes: [['FormattedMessage', 'id']],
  usage: (found) => ({ key: found.key }),
};
