const messages = defineMessages({ hello: { id: 'app.hello', defaultMessage: 'Hi {n}' } });
const x = <any>value; const y = a < b ? i18n.t("a.b", { n }) : t('errors.' + code);
formatMessage({ id: "c.d" }); /* t('no') */ `${t('in.template')}`;
